#include "CountingAllocator.h"
#include "core/Events.h"
#include "core/eventbus/EventHandler.h"
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace
{

using eventbus::EventHandler;

struct KickListener
{
    std::int64_t Calls = 0;
    void OnKickStart() { ++Calls; }
};

/// One raise of a name too long for a short-string buffer, with `range(0)` member callbacks on it.
void BM_EventBusRaise(benchmark::State& state)
{
    const auto listenerCount = static_cast<std::size_t>(state.range(0));
    std::vector<KickListener> listeners(listenerCount);
    for (KickListener& listener : listeners)
        EventHandler::Subscribe(Events::OnAnimatorKickStart, &listener, &KickListener::OnKickStart);

    const std::size_t before = bench::AllocationCount();
    for (auto _ : state)
    {
        EventHandler::Execute(Events::OnAnimatorKickStart);
        benchmark::ClobberMemory();
    }
    const std::size_t after = bench::AllocationCount();
    bench::FailOnAllocations(state, before, after);

    for (KickListener& listener : listeners)
        EventHandler::Unsubscribe(Events::OnAnimatorKickStart, &listener, &KickListener::OnKickStart);

    const auto callbacks = static_cast<double>(listenerCount);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(listenerCount));
    // An inverted per-iteration rate of callbacks reads as CPU time per callback.
    state.counters["time_per_callback"] = benchmark::Counter(
        callbacks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EventBusRaise)->Arg(1)->Arg(4)->Arg(16);

} // namespace
