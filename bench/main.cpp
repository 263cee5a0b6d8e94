#include "CountingAllocator.h"
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace
{
/// Hands every report to the library's own display reporter (the one `--benchmark_format` and
/// the other flags choose), noting whether any benchmark could not run its scene at all.
class FailureWatch final : public benchmark::BenchmarkReporter
{
public:
    explicit FailureWatch(benchmark::BenchmarkReporter* display) : m_Display(display) {}
    bool Failed = false;

    bool ReportContext(const Context& context) override { return m_Display->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.error_occurred) Failed = true;
        m_Display->ReportRuns(runs);
    }
    void Finalize() override { m_Display->Finalize(); }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> m_Display;
};
} // namespace

// Our own main instead of benchmark_main: a benchmark that broke an allocation rule, or could not
// set up what it measures, fails the run, so ctest catches it.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    FailureWatch reporter(benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return bench::AllocationFailureReported() || reporter.Failed ? 1 : 0;
}
