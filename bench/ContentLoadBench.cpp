#include "ShippedGame.h"
#include "engine/assets/AssetDatabase.h"
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace
{

/// Loads every asset of the shipped content, as the game's start does before its scene: the
/// files decoded ahead on `range(0)` threads (0: as many as the game takes on this machine),
/// the assets made on the benchmark's thread. Wall time, since the decoding runs on others.
void BM_ContentLoad(benchmark::State& state)
{
    const auto threads = static_cast<unsigned>(state.range(0));
    const std::filesystem::path content = bench::ShippedGame::ShippedContent();
    for (auto _ : state)
    {
        engine::AssetDatabase assets(content);
        assets.DecodeAll(threads);
        const std::vector<std::string> faults = assets.ValidateAll();
        if (!faults.empty())
        {
            state.SkipWithError(("the shipped content has faults: " + faults.front()).c_str());
            return;
        }
        benchmark::DoNotOptimize(assets);
    }
    state.counters["threads"] = engine::DecodeAhead::ThreadCount(1000, threads);
}
BENCHMARK(BM_ContentLoad)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
