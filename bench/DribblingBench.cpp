#include "CountingAllocator.h"
#include "MuteAudioDevice.h"
#include "QuietServices.h"
#include "characters/PlayerCharacter.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>

namespace
{

/// The shipped game, headless, with the footballer already running with the ball.
class DribblingGame
{
public:
    DribblingGame()
    {
        const std::filesystem::path data =
            std::filesystem::temp_directory_path() / "goalrush-bench-dribbling";
        std::filesystem::remove_all(data);
        engine::ApplicationOptions options;
        options.Headless = true;
        options.ContentFolder = std::filesystem::path(GOALRUSH_SOURCE_DIR) / "content";
        options.DataFolder = data;
        options.Seed = 7;
        m_App = std::make_unique<engine::Application>(options);
        m_App->Start();
        bench::QuietServices();
        engine::AudioDevice::Set(std::make_unique<bench::MuteAudioDevice>());
        auto source = std::make_unique<engine::ScriptedInputSource>();
        engine::ScriptedInputSource& input = *source;
        engine::Input::SetSource(std::move(source));

        Run(0.3);
        const double now = m_App->GetWorld().GetClock().Time;
        input.Push(engine::TimelineEvent::PointerDown(now, {0.5f, 0.6f}));
        input.Push(engine::TimelineEvent::PointerUp(now + 0.1));
        Run(0.5);
        if (const PlayerCharacter* player = LevelManager::Instance()->Player())
        {
            m_Player = &player->GetTransform();
            m_Start = m_Player->Position();
        }
    }
    ~DribblingGame() { m_App->Shutdown(); }

    void Run(double seconds)
    {
        for (double t = 0.0; t < seconds; t += engine::Application::HeadlessFrameTime)
            m_App->Frame();
    }

    /// One frame; every two seconds he is put back at the start, so the run stays on this pitch
    /// (and short of any kicking zone) however long the benchmark goes.
    void Frame()
    {
        if (++m_Frames % 240 == 0 && m_Player) m_Player->SetPosition(m_Start);
        m_App->Frame();
    }

    bool Dribbling() const
    {
        const GameManager* game = GameManager::Instance();
        return game && game->Stage() == GameManager::GameStage::Dribbling;
    }

private:
    std::unique_ptr<engine::Application> m_App;
    engine::Transform* m_Player = nullptr;
    glm::vec3 m_Start{0.0f};
    long m_Frames = 0;
};

/// One whole headless frame of the real scene while the footballer dribbles: input, fixed steps,
/// updates, animation, late updates. The timed loop must not allocate.
void BM_DribblingFrame(benchmark::State& state)
{
    DribblingGame game;
    if (!game.Dribbling())
    {
        state.SkipWithError("the tap did not start the run");
        return;
    }
    // A few resets: every list, pool and cache of the frame has reached its size.
    for (int i = 0; i < 4 * 240; ++i)
        game.Frame();

    const std::size_t before = bench::AllocationCount();
    for (auto _ : state)
    {
        game.Frame();
        benchmark::ClobberMemory();
    }
    const std::size_t after = bench::AllocationCount();
    bench::FailOnAllocations(state, before, after);
    if (!game.Dribbling()) state.SkipWithError("the run left Dribbling during the benchmark");
}
BENCHMARK(BM_DribblingFrame)->Unit(benchmark::kMicrosecond);

} // namespace
