#include "CountingAllocator.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <unistd.h>

namespace
{
/// The console report, noting whether any benchmark could not run its scene at all.
class CheckingReporter final : public benchmark::ConsoleReporter
{
public:
    explicit CheckingReporter(OutputOptions options) : ConsoleReporter(options) {}
    bool Failed = false;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.error_occurred) Failed = true;
        ConsoleReporter::ReportRuns(runs);
    }
};
} // namespace

// Our own main instead of benchmark_main: a benchmark that broke an allocation rule, or could not
// set up what it measures, fails the run, so ctest catches it.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Colours only for a terminal, as the library's own main does.
    CheckingReporter reporter(isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_Defaults
                                                     : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return bench::AllocationFailureReported() || reporter.Failed ? 1 : 0;
}
