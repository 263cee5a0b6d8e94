#include "CountingAllocator.h"
#include <benchmark/benchmark.h>

// Our own main instead of benchmark_main: a benchmark that broke an allocation rule fails the run,
// so ctest catches it.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return bench::AllocationFailureReported() ? 1 : 0;
}
