#include "CountingAllocator.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{

/// What a frame pays to hand work to a thread that is asleep, as the saving thread is between
/// saves: the lock, the flag and the notify that wakes it, as the preferences hand a change over.
/// On a virtual machine the wake is a system call that reaches another core, and it sets the floor
/// of a frame that saves (BM_HeaviestLevelFrame's worst_us beside worst_unsaved_us).
void BM_WakeSleepingThread(benchmark::State& state)
{
    std::mutex lock;
    std::condition_variable wake;
    bool pending = false;
    bool stopping = false;
    std::thread worker(
        [&]
        {
            std::unique_lock<std::mutex> held(lock);
            while (!stopping)
            {
                wake.wait(held, [&] { return pending || stopping; });
                pending = false;
            }
        });
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state)
    {
        // Long enough for the worker to be back asleep, as it is between two saves.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto start = std::chrono::steady_clock::now();
        {
            const std::lock_guard<std::mutex> held(lock);
            pending = true;
        }
        wake.notify_one();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const std::size_t after = bench::AllocationCount();
    {
        const std::lock_guard<std::mutex> held(lock);
        stopping = true;
    }
    wake.notify_one();
    worker.join();
    bench::FailOnAllocations(state, before, after);
}
BENCHMARK(BM_WakeSleepingThread)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200);

} // namespace
