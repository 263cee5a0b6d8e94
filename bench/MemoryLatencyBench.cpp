#include "CountingAllocator.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstddef>
#include <numeric>
#include <random>
#include <vector>

namespace
{

/// What one cache line costs when it is not in the core's own caches: a chase of dependent
/// loads through a working set of the given size (KB), one line per step in a random cycle, so
/// that neither the prefetchers nor overlapping loads hide the wait. The event frames of
/// BM_HeaviestLevelFrame (the kick, the goal, the win window) run code and walk objects that no
/// frame has touched since the last round; their worst_us is read against ns_per_line here.
void BM_MemoryLatency(benchmark::State& state)
{
    constexpr std::size_t Line = 64;
    constexpr std::size_t Slots = Line / sizeof(std::size_t);
    const std::size_t lines = static_cast<std::size_t>(state.range(0)) * 1024 / Line;
    std::vector<std::size_t> order(lines);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::shuffle(order.begin() + 1, order.end(), std::mt19937_64(7));
    // Each line holds the index of the next one in the cycle.
    std::vector<std::size_t> next(lines * Slots);
    for (std::size_t i = 0; i < lines; ++i)
        next[order[i] * Slots] = order[(i + 1) % lines] * Slots;

    constexpr std::size_t StepsPerIteration = 4096;
    std::size_t at = 0;
    std::size_t steps = 0;
    const std::size_t before = bench::AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < StepsPerIteration; ++i)
            at = next[at];
        benchmark::DoNotOptimize(at);
        steps += StepsPerIteration;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::size_t after = bench::AllocationCount();
    state.counters["ns_per_line"] = steps ? seconds * 1e9 / static_cast<double>(steps) : 0.0;
    bench::FailOnAllocations(state, before, after);
}
// In the core's second-level cache, past it, and past the shared last level.
BENCHMARK(BM_MemoryLatency)->Arg(256)->Arg(8 * 1024)->Arg(64 * 1024)->Unit(benchmark::kMicrosecond);

} // namespace
