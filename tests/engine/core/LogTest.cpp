/*
 * Checks when log lines arrive: at once for listeners, by the time the call returns for warnings
 * and errors on stderr, and by a flush or a clean exit for debug lines. StderrToFile points
 * descriptor 2 at a temporary file so that a test can read what was really written, and puts the
 * old target back when it goes.
 */
#include "engine/core/Log.h"
#include "engine/core/LineWriter.h"
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using engine::LineWriter;
using engine::Log;

namespace
{
/// Sends stderr to a file while it lives.
class StderrToFile
{
public:
    StderrToFile()
        : m_Path(std::filesystem::temp_directory_path() / ("goalrush-stderr-" + std::to_string(::getpid())))
    {
        // Lines logged earlier belong to the old stderr, so they are written out before the
        // descriptor changes.
        LineWriter::Flush();
        std::fflush(stderr);
        // Keeps a second descriptor for the old stderr, without which it could not be restored.
        m_Saved = ::dup(2);
        const int file = ::open(m_Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, 2);
        ::close(file);
    }
    ~StderrToFile()
    {
        // Has to come before the descriptor is restored, or lines still queued would land on the
        // real stderr.
        LineWriter::Flush();
        ::dup2(m_Saved, 2);
        ::close(m_Saved);
        std::filesystem::remove(m_Path);
    }
    StderrToFile(const StderrToFile&) = delete;
    StderrToFile& operator=(const StderrToFile&) = delete;

    std::string Text() const
    {
        std::ifstream in(m_Path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path m_Path;
    int m_Saved = -1;
};

struct Heard
{
    std::vector<std::string> Lines;
    void On(std::string_view line) { Lines.emplace_back(line); }
};
} // namespace

TEST(LogTest, AWarningOrAnErrorIsOnStderrAtOnceAfterEveryDebugLineBeforeIt)
{
    struct Case
    {
        void (*Say)(std::string_view);
        const char* Prefix;
    };
    for (const Case& c : {Case{&Log::Warning, "warning: "}, Case{&Log::Error, "error: "}})
    {
        SCOPED_TRACE(c.Prefix);
        StderrToFile capture;
        std::string expected;
        // More than the writer's queue holds, some longer than its slots.
        for (int i = 0; i < 300; ++i)
        {
            // Every ninth line, starting with number 4, gets 400 dots, so long and short lines are
            // mixed.
            const std::string line = "debug " + std::to_string(i) + (i % 9 == 4 ? std::string(400, '.') : "");
            Log::Debug(line);
            expected += line + "\n";
        }
        c.Say("the last word");
        expected += std::string(c.Prefix) + "the last word\n";
        // Read before any flush: the warning's call has returned, so all of it is there.
        EXPECT_EQ(capture.Text(), expected);
    }
}

TEST(LogTest, ListenersHearEachLineAtOnceAndDebugLinesReachStderrByTheFlush)
{
    StderrToFile capture;
    Heard heard;
    Log::OnLine().Add({&heard, &Heard::On});
    Log::Debug("ShowInterstitial");
    EXPECT_EQ(heard.Lines, std::vector<std::string>{"ShowInterstitial"});
    Log::Debug("Showing");
    // Removal finds the listener by equality. It must happen before heard goes out of scope, as
    // the log would otherwise keep a pointer to it.
    Log::OnLine().Remove({&heard, &Heard::On});
    EXPECT_EQ(heard.Lines, (std::vector<std::string>{"ShowInterstitial", "Showing"}));
    LineWriter::Flush();
    EXPECT_EQ(capture.Text(), "ShowInterstitial\nShowing\n");
}

TEST(LogTest, EveryDebugLineIsOnStderrByACleanExit)
{
    // This style starts the child by running the test program anew, so it doesn't inherit the
    // state of threads already running here.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child never flushes, so std::exit alone has to bring out the queue. The pattern is tied
    // to both ends of the output: it checks the first two and last two lines and allows nothing
    // after them.
    EXPECT_EXIT(
        {
            for (int i = 0; i < 300; ++i)
                Log::Debug("line " + std::to_string(i));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^line 0\nline 1\n(.|\n)*line 298\nline 299\n$");
}
