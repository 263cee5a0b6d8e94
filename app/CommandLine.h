#pragma once
#include "engine/app/Application.h"
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

/// A bad command line: the message is printed on one line and the process exits with status 2.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Everything the command line can ask for.
struct CommandLine
{
    engine::ApplicationOptions App;
    std::string InputFile;
    /// --record-input: where to write the pointer timeline the run played (bot or --input).
    std::string RecordInputFile;
    std::string TraceFile; ///< "-" for stdout
    std::string Bot;
    std::optional<int> Levels;
    /// --attempts: shots at each level for --bot clumsy.
    std::optional<int> Attempts;
    std::string ScreenshotFile;
    std::optional<double> ScreenshotAt;
    bool Gles = false;
    /// --trace-poses: the trace also gets a `pose` line every quarter second of game time.
    bool TracePoses = false;
    /// --startup-report: the time of each start-up step up to the first frame, on stderr.
    bool StartupReport = false;
    bool Help = false;
    /// --ui-dump: where to write the visible UI at the end of the run.
    std::string UiDumpFile;

    /// Parses argv; throws UsageError naming the faulty argument.
    static CommandLine Parse(const std::vector<std::string>& arguments, const std::string& executable);
    static const char* Usage();
};
