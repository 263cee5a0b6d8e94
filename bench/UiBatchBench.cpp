#include "CountingAllocator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/ui/UiBatcher.h"
#include "engine/ui/EventSystem.h"
#include <benchmark/benchmark.h>
#include <filesystem>

namespace
{

/// Building the UI pass's data for the shipped canvas (Prefabs/UI/Canvas, as the game starts it:
/// HUD and first tutorial showing) on the default 540 x 960 screen. The timed loop must not allocate.
void BM_UiBatch(benchmark::State& state)
{
    engine::Prefs::OpenInMemory();
    engine::Screen::SetSize(engine::Screen::DefaultWidth, engine::Screen::DefaultHeight);
    engine::AssetDatabase assets(std::filesystem::path(GOALRUSH_SOURCE_DIR) / "content");
    engine::World world;
    const auto* canvas = assets.Load<engine::Template>("Prefabs/UI/Canvas");
    if (!canvas || !canvas->Instantiate(world))
    {
        state.SkipWithError("no canvas template");
        return;
    }
    for (int i = 0; i < 30; ++i)
        world.Step(1.0 / 120.0);

    const engine::EventSystem& events = world.Extension<engine::EventSystem>();
    engine::UiBatcher batcher;
    // The first frames rasterise the glyphs and size the lists.
    for (int i = 0; i < 3; ++i)
        batcher.Build(events);
    if (batcher.Data().Batches.empty()) state.SkipWithError("the canvas drew nothing");

    const std::size_t before = bench::AllocationCount();
    for (auto _ : state)
    {
        const engine::UiDrawData& frame = batcher.Build(events);
        benchmark::DoNotOptimize(frame.Vertices.data());
        benchmark::ClobberMemory();
    }
    const std::size_t after = bench::AllocationCount();
    bench::FailOnAllocations(state, before, after);
    state.counters["vertices"] = static_cast<double>(batcher.Data().Vertices.size());
    state.counters["batches"] = static_cast<double>(batcher.Data().Batches.size());
}
BENCHMARK(BM_UiBatch)->Unit(benchmark::kMicrosecond);

} // namespace
