#include "CountingAllocator.h"
#include "ShippedGame.h"
#include "characters/PlayerCharacter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include <benchmark/benchmark.h>

namespace
{

/// The shipped game, headless, with the footballer already running with the ball.
class DribblingGame
{
public:
    DribblingGame() : m_Game({.Name = "dribbling", .SavedLevel = 0, .OffscreenGl = false, .Content = {}})
    {
        m_Game.Run(0.3);
        m_Game.Tap({0.5f, 0.6f}, 0.1);
        m_Game.Run(0.5);
        if (const PlayerCharacter* player = LevelManager::Instance()->Player())
        {
            m_Player = &player->GetTransform();
            m_Start = m_Player->Position();
        }
    }

    /// One frame; every two seconds he is put back at the start, so the run stays on this pitch
    /// (and short of any kicking zone) however long the benchmark goes.
    void Frame()
    {
        if (++m_Frames % 240 == 0 && m_Player) m_Player->SetPosition(m_Start);
        m_Game.Frame();
    }

    bool Dribbling() const { return m_Game.InStage(GameManager::GameStage::Dribbling); }

private:
    bench::ShippedGame m_Game;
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
    engine::Prefs::Flush();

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
