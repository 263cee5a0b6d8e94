/*
 * Turns the argument list into one CommandLine, or throws UsageError with a message for the user.
 * Parse walks the arguments once, left to right, and the helpers above it convert and range-check
 * each value as it is met. Rules that tie two options together wait until the walk is over, so the
 * order of options does not matter. Folders left unset are filled in last. An option given twice
 * keeps its later value.
 */
#include "CommandLine.h"
#include "engine/prefs/DataFolder.h"
#include <charconv>
#include <filesystem>
#include <limits>
#include <unistd.h>

namespace
{
/// Beyond this a frame is shorter than anything the game times.
constexpr std::int64_t MaxFrameRate = 1000;
// Well inside the range of int, so Parse can narrow a checked value without loss.
constexpr std::int64_t MaxAttempts = 10000;

std::int64_t ParseInteger(const std::string& option, const std::string& text, std::int64_t min,
                          std::int64_t max = std::numeric_limits<std::int64_t>::max())
{
    std::int64_t value = 0;
    // from_chars skips no blanks and takes no plus sign. It stops at the first character that does
    // not fit, so "12x" leaves `end` one short of the text's end and is refused, while an empty
    // text comes back as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Out of range is refused, never narrowed: 4294967297 levels is not one level.
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max)
        throw UsageError(option + " expects a whole number " +
                         (max == std::numeric_limits<std::int64_t>::max()
                              ? "of at least " + std::to_string(min)
                              : "from " + std::to_string(min) + " to " + std::to_string(max)) +
                         ", got '" + text + "'");
    return value;
}

// Fractions are allowed, from 0 to 1e7 seconds; the whole text must be the number.
double ParseSeconds(const std::string& option, const std::string& text)
{
    std::size_t used = 0;
    double value = 0;
    try
    {
        // `used` receives how many characters were read: 3 of the 4 in "1.5s", which the length
        // test below then refuses.
        value = std::stod(text, &used);
    }
    catch (const std::exception&)
    {
        // stod throws both for text that is no number and for one too large for a double. A count
        // of 0 makes either fail the length test, so the user gets the same UsageError as for
        // other bad input.
        used = 0;
    }
    // Written as !(value >= 0.0) because stod also reads "nan", for which every comparison is
    // false; value < 0.0 would let it through. The upper bound stops "inf".
    if (used != text.size() || text.empty() || !(value >= 0.0) || value > 1e7)
        throw UsageError(option + " expects a number of seconds, got '" + text + "'");
    return value;
}

/// "WxH" in pixels, each side from 1 to 16384.
glm::ivec2 ParseSize(const std::string& option, const std::string& text)
{
    const std::size_t x = text.find('x');
    // Reads the half-open range [begin, end) as one side and returns 0 for anything unusable,
    // which is free as a marker because valid sides start at 1. For "1920x1080" the x is at 4, so
    // the sides are [0, 4) and [5, 9). In "10x20x30" the second side stops at the second x and
    // gives 0.
    const auto side = [&](std::size_t begin, std::size_t end)
    {
        int value = 0;
        const auto [stop, error] = std::from_chars(text.data() + begin, text.data() + end, value);
        return error == std::errc() && stop == text.data() + end && end > begin && value >= 1 &&
                       value <= 16384
                   ? value
                   : 0;
    };
    const int width = x == std::string::npos ? 0 : side(0, x);
    const int height = x == std::string::npos ? 0 : side(x + 1, text.size());
    if (width == 0 || height == 0)
        throw UsageError(option + " expects WIDTHxHEIGHT in pixels (1 to 16384 each), got '" + text + "'");
    return {width, height};
}

// The /proc link names the running binary even when it was started through PATH, where argv0 may
// hold a bare name. The error_code overloads let a failed lookup fall back to argv0 instead of
// throwing.
std::filesystem::path ExecutableDir(const std::string& argv0)
{
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) self = std::filesystem::absolute(argv0, error);
    return self.parent_path();
}

/// The content folder beside the working folder or the binary (build/<preset>/goalrush).
std::filesystem::path FindContent(const std::string& argv0)
{
    const std::filesystem::path exeDir = ExecutableDir(argv0);
    // Order is priority: the working folder wins over the binary's surroundings. For
    // build/<preset>/goalrush the last entry is the folder that holds build.
    const std::filesystem::path candidates[] = {std::filesystem::current_path() / "content",
                                                exeDir / "content", exeDir / ".." / "content",
                                                exeDir / ".." / ".." / "content"};
    // A folder counts only if it has Scenes inside, so an unrelated one named content is passed
    // over.
    for (const auto& candidate : candidates)
        if (std::filesystem::is_directory(candidate / "Scenes"))
            return std::filesystem::weakly_canonical(candidate);
    // Nothing matched: the path returned may not exist, and Parse reports it by name.
    return std::filesystem::current_path() / "content";
}
} // namespace

// The 30 for --attempts repeats Autoplayer::DefaultAttempts by hand, so change both together.
const char* CommandLine::Usage()
{
    return "usage: goalrush [--headless] [--content DIR] [--data DIR] [--seed N]\n"
           "                [--frames N | --seconds S] [--input FILE] [--trace FILE|-]\n"
           "                [--bot win|lose-tackle|lose-miss|random|clumsy] [--levels N]\n"
           "                [--attempts N]   (shots at each level for --bot clumsy; 30)\n"
           "                [--screenshot FILE --at SECONDS] [--gles] [--reset-progress]\n"
           "                [--record-input FILE]   (writes the pointer timeline played, for --input)\n"
           "                [--size WxH]   (the screen in pixels, windowed or headless)\n"
           "                [--ui-dump FILE]   (the visible UI at the end of the run, as JSON)\n"
           "                [--fps N]   (frames per second of game time when headless; 120)\n"
           "                [--trace-poses]   (a pose line in the trace every 0.25 s)\n"
           "                [--startup-report]   (start-up steps up to the first frame, on stderr)\n";
}

CommandLine CommandLine::Parse(const std::vector<std::string>& arguments, const std::string& executable)
{
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& arg = arguments[i];
        // Takes the next argument and moves `i` onto it, so the loop's own step then passes it;
        // call it once per option. Text starting with "--" is refused, so "--bot --gles" reports a
        // missing value. `arg` still refers to the option after the move, which keeps messages
        // right.
        const auto value = [&]() -> const std::string&
        {
            if (i + 1 >= arguments.size() ||
                (arguments[i + 1].rfind("--", 0) == 0 && arguments[i + 1] != "-"))
                throw UsageError(arg + " needs a value");
            return arguments[++i];
        };
        // A folder or file argument given as "" would quietly mean the default one.
        const auto path = [&]() -> const std::string&
        {
            const std::string& given = value();
            if (given.empty()) throw UsageError(arg + " needs a non-empty path");
            return given;
        };
        if (arg == "--headless")
            line.App.Headless = true;
        else if (arg == "--content")
            line.App.ContentFolder = path();
        else if (arg == "--data")
            line.App.DataFolder = path();
        else if (arg == "--seed")
            line.App.Seed = static_cast<std::uint64_t>(ParseInteger(arg, value(), 0));
        else if (arg == "--frames")
            line.App.Frames = ParseInteger(arg, value(), 0);
        else if (arg == "--seconds")
            line.App.Seconds = ParseSeconds(arg, value());
        else if (arg == "--input")
            line.InputFile = path();
        else if (arg == "--record-input")
            line.RecordInputFile = path();
        else if (arg == "--trace")
            line.TraceFile = path();
        else if (arg == "--bot")
        {
            // An empty Bot means no bot was asked for; it is not among the accepted names, so the
            // checks after the loop can rely on that.
            line.Bot = value();
            if (line.Bot != "win" && line.Bot != "lose-tackle" && line.Bot != "lose-miss" &&
                line.Bot != "random" && line.Bot != "clumsy")
                throw UsageError("--bot expects win, lose-tackle, lose-miss, random or clumsy, got '" +
                                 line.Bot + "'");
        }
        else if (arg == "--levels")
            line.Levels = static_cast<int>(ParseInteger(arg, value(), 1, std::numeric_limits<int>::max()));
        else if (arg == "--attempts")
            line.Attempts = static_cast<int>(ParseInteger(arg, value(), 1, MaxAttempts));
        else if (arg == "--screenshot")
            line.ScreenshotFile = path();
        else if (arg == "--at")
            line.ScreenshotAt = ParseSeconds(arg, value());
        else if (arg == "--fps")
        {
            // The lower bound of 1 keeps the frame rate from being zero. The upper bound is tested
            // apart to give a message in frames a second.
            const std::int64_t rate = ParseInteger(arg, value(), 1);
            if (rate > MaxFrameRate)
                throw UsageError("--fps expects at most " + std::to_string(MaxFrameRate) +
                                 " frames a second, got " + std::to_string(rate));
            line.App.FrameRate = static_cast<double>(rate);
        }
        else if (arg == "--trace-poses")
            line.TracePoses = true;
        else if (arg == "--startup-report")
            line.StartupReport = true;
        else if (arg == "--gles")
            line.Gles = true;
        else if (arg == "--reset-progress")
            line.App.ResetProgress = true;
        else if (arg == "--size")
            line.App.ScreenSize = ParseSize(arg, value());
        else if (arg == "--ui-dump")
            line.UiDumpFile = value();
        else if (arg == "--help" || arg == "-h")
            line.Help = true;
        else
            throw UsageError("unknown argument '" + arg + "'");
    }
    if (line.App.Frames && line.App.Seconds) throw UsageError("--frames and --seconds exclude each other");
    if (!line.Bot.empty() && !line.InputFile.empty())
        throw UsageError("--bot and --input both drive the pointer: give one of them");
    if (line.Attempts && line.Bot != "clumsy") throw UsageError("--attempts goes with --bot clumsy");
    // Both sides are true when their option is absent, so they differ exactly when one of the two
    // was given alone. ScreenshotAt is tested for presence, not value: "--at 0" counts as given.
    if (line.ScreenshotFile.empty() != !line.ScreenshotAt)
        throw UsageError("--screenshot FILE and --at SECONDS go together");
    if (line.App.ContentFolder.empty()) line.App.ContentFolder = FindContent(executable);
    // Covers a folder named by the user as well as one from the search.
    if (!std::filesystem::is_directory(line.App.ContentFolder))
        throw UsageError("--content: no folder '" + line.App.ContentFolder.string() + "'");
    if (line.App.DataFolder.empty()) line.App.DataFolder = engine::DefaultDataFolder();
    return line;
}
