#include "CountingAllocator.h"
#include "ShippedGame.h"
#include "characters/PlayerCharacter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/gl/GlRenderer.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <epoxy/gl.h>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace
{

/// The shipped scene on the offscreen GL backend at the phone's 540 x 960, played from a tap
/// until the footballer stands in the kicking zone (the view the shot is drawn in).
class KickingView
{
public:
    KickingView() : m_Game({.Name = "render", .SavedLevel = 0, .OffscreenGl = true, .Content = {}})
    {
        engine::Screen::SetSize(engine::Screen::DefaultWidth, engine::Screen::DefaultHeight);
        m_Game.Run(0.3);
        m_Game.Tap({0.5f, 0.6f}, 0.1);
        m_Game.Run(0.5);
        // Into the kicking zone, as the trigger in front of the goal would put him: the shot's
        // view is the camera behind him facing the goal.
        if (PlayerCharacter* player = LevelManager::Instance() ? LevelManager::Instance()->Player() : nullptr)
            player->GetTransform().SetPosition({0.0f, 0.0f, KickingDistance});
        if (GameManager* game = GameManager::Instance()) game->OnEnterKickTrigger();
        // Let the camera settle on the shot.
        m_Game.Run(1.0);
    }

    bool Kicking() const { return m_Game.InStage(GameManager::GameStage::Kicking); }

    void Render()
    {
        m_Game.Capture()->Render(m_Game.App().GetWorld());
        // Waiting on one pixel, as a swap or a read-back would: the frame is really drawn.
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, m_Pixel);
    }

    void Save(const std::filesystem::path& file)
    {
        engine::PixelBuffer pixels;
        if (m_Game.Capture()->ReadPixels(pixels)) pixels.SavePng(file);
    }

    int DrawCalls() const { return m_Game.Capture()->DrawCalls(); }

private:
    /// Where the kicking zone of the first level starts, down the pitch towards the goal.
    static constexpr float KickingDistance = 22.0f;

    bench::ShippedGame m_Game;
    unsigned char m_Pixel[4] = {};
};

/// One offscreen frame of the kicking view on this machine's GL, synchronised with the GPU.
/// The timed loop must not allocate through operator new: the renderer's own work is held to
/// that. The GL driver's own malloc calls (Mesa's software rasteriser takes memory for every
/// batch of commands it queues) are its business, reported as driver_allocations.
void BM_RenderFrame(benchmark::State& state)
{
    std::unique_ptr<KickingView> view;
    try
    {
        view = std::make_unique<KickingView>();
    }
    catch (const std::runtime_error& e)
    {
        state.SkipWithError(e.what());
        return;
    }
    if (!view->Kicking())
    {
        state.SkipWithError("the run did not reach the kicking zone");
        return;
    }
    // Every mesh and texture uploaded, every buffer at its size.
    for (int i = 0; i < 5; ++i)
        view->Render();
    if (const char* file = std::getenv("GOALRUSH_BENCH_FRAME")) view->Save(file);

    const std::size_t before = bench::NewAllocationCount();
    const std::size_t beforeAll = bench::AllocationCount();
    for (auto _ : state)
    {
        view->Render();
        benchmark::ClobberMemory();
    }
    const std::size_t after = bench::NewAllocationCount();
    const std::size_t afterAll = bench::AllocationCount();
    state.counters["driver_allocations"] = static_cast<double>((afterAll - beforeAll) - (after - before));
    bench::FailOnAllocations(state, before, after);
    state.counters["draws"] = view->DrawCalls();
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

} // namespace
