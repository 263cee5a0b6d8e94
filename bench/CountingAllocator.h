#pragma once
#include <benchmark/benchmark.h>
#include <cstddef>

/// Allocation accounting for the benchmark program: it replaces the global operator new and delete
/// and counts every allocation, so a benchmark can show that its timed loop allocates nothing.
namespace bench
{

/// Global operator new calls (every variant) made by this process so far, on any thread.
std::size_t AllocationCount();

/// Fails the benchmark when the count moved between `before` and `after` (taken around the timed
/// loop), and makes the program exit non-zero at the end. Also reports the count as "allocations".
void FailOnAllocations(benchmark::State& state, std::size_t before, std::size_t after);

/// Whether any benchmark has failed through `FailOnAllocations`.
bool AllocationFailureReported();

} // namespace bench
