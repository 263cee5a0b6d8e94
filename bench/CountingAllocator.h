#pragma once
#include <benchmark/benchmark.h>
#include <cstddef>

/// Allocation accounting for the benchmark program: it replaces the global operator new and delete
/// and the C library's malloc, calloc and realloc (and the aligned ones), and counts every
/// allocation made through any of them, so a benchmark can show that its timed loop allocates
/// nothing, in our code or in the libraries below it.
namespace bench
{

/// Allocations (operator new of every variant, malloc, calloc, realloc, the aligned ones) made by
/// this process so far, on any thread. Under the sanitizers only operator new is counted: their
/// runtime owns malloc.
std::size_t AllocationCount();

/// Allocations through operator new alone: what C++ code (ours, the standard library's) asked for,
/// without what C libraries below it took with malloc.
std::size_t NewAllocationCount();

/// Fails the benchmark when the count moved between `before` and `after` (taken around the timed
/// loop), with `what` as the message when given, and makes the program exit non-zero at the end.
/// Also reports the count as "allocations".
void FailOnAllocations(benchmark::State& state, std::size_t before, std::size_t after,
                       const char* what = nullptr);

/// While set, the next allocation stops the program (SIGILL; SIGTRAP-like under a debugger, which
/// shows where it came from).
void SetAllocationTrap(bool trap);

/// Whether any benchmark has failed through `FailOnAllocations`.
bool AllocationFailureReported();

} // namespace bench
