/*
 * Checks that analytics events reach both the listeners and a file of JSON lines. A test installs
 * a FileAnalytics layer with Analytics::Set, reports events through the shared instance, and
 * compares the lines in the file with the names heard. A separate thread does the writing, so the
 * tests flush the LineWriter before they look at its results. The layer and the event listeners
 * are global to the process, which is why the fixture puts both back afterwards.
 */
#include "engine/sdk/Analytics.h"
#include "engine/core/LineWriter.h"
#include "engine/core/Log.h"
#include "engine/core/LogCapture.h"
#include "engine/sdk/FileAnalytics.h"
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

using namespace engine;

namespace
{
class AnalyticsTest : public ::testing::Test
{
protected:
    AnalyticsTest()
    {
        // The process id and the test's name keep runs at the same time out of each other's
        // folders.
        m_Folder = std::filesystem::temp_directory_path() /
                   ("goalrush-analytics-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so an earlier run that was cut off may have left this
        // folder.
        std::filesystem::remove_all(m_Folder);
        Analytics::OnEvent().Add({this, &AnalyticsTest::Heard});
    }
    ~AnalyticsTest() override
    {
        // The event outlives the test; a delegate left in it would point to a destroyed fixture.
        Analytics::OnEvent().Remove({this, &AnalyticsTest::Heard});
        // Drops the layer before its folder is deleted.
        Analytics::Set(nullptr);
        std::filesystem::remove_all(m_Folder);
    }

    void Heard(std::string_view name) { m_Heard.emplace_back(name); }

    // Reads the events back, one JSON object a line. A broken line makes the parser throw and so
    // fails the test, while a file that is not there gives an empty list.
    std::vector<nlohmann::json> Lines(const std::filesystem::path& folder) const
    {
        LineWriter::Flush(); // the lines are written by the writer's thread
        std::vector<nlohmann::json> lines;
        std::ifstream in(folder / FileAnalytics::FileName);
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    std::filesystem::path m_Folder;
    std::vector<std::string> m_Heard;
};

// Whole seconds, rounded down, which is why the time checks allow equality at both ends.
std::int64_t UnixNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
} // namespace

TEST_F(AnalyticsTest, EachEventIsOneTimestampedLineAppendedAndFlushedAtOnce)
{
    const std::int64_t before = UnixNow();
    const std::filesystem::path folder = m_Folder / "nested"; // made on the first event
    Analytics::Set(std::make_unique<FileAnalytics>(folder));
    Analytics::SharedInstance().ReportEvent("Level Fnished Level_01");
    // Readable while the layer lives, once the writer has caught up (as it is when the app is put
    // away): a killed run keeps its events.
    ASSERT_EQ(Lines(folder).size(), 1u);
    // Both characters have a meaning in JSON and must come back unchanged after parsing.
    Analytics::SharedInstance().ReportEvent(R"(quote " and \ backslash)");
    // A later run appends.
    Analytics::Set(std::make_unique<FileAnalytics>(folder));
    Analytics::SharedInstance().ReportEvent("ab 2");

    const std::vector<nlohmann::json> lines = Lines(folder);
    ASSERT_EQ(lines.size(), 3u);
    const char* names[] = {"Level Fnished Level_01", R"(quote " and \ backslash)", "ab 2"};
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_EQ(lines[i]["name"], names[i]);
        ASSERT_TRUE(lines[i]["t"].is_number_integer());
        EXPECT_GE(lines[i]["t"].get<std::int64_t>(), before);
        EXPECT_LE(lines[i]["t"].get<std::int64_t>(), UnixNow());
    }
    // The names are heard across both layers, as the listener is attached to Analytics and not to
    // the layer that was replaced.
    EXPECT_EQ(m_Heard, std::vector<std::string>(std::begin(names), std::end(names)));
}

TEST_F(AnalyticsTest, AFolderThatCannotBeWrittenWarnsOnceAndEventsStillReachListeners)
{
    // A regular file where the folder should be.
    std::filesystem::create_directories(m_Folder);
    // With a file of this name in the way, neither the folder nor anything inside it can be made.
    std::ofstream(m_Folder / "blocker") << "x";
    Analytics::Set(std::make_unique<FileAnalytics>(m_Folder / "blocker"));
    std::vector<std::string> warnings;
    struct Collect
    {
        std::vector<std::string>* Out;
        void Line(std::string_view text) { Out->emplace_back(text); }
    } collect{&warnings};
    // Keeps the expected warning out of the test's output; switched on again below.
    Log::SetEchoToStderr(false);
    Log::OnLine().Add({&collect, &Collect::Line});
    Analytics::SharedInstance().ReportEvent("one");
    Analytics::SharedInstance().ReportEvent("two");
    // The collector is a local, so it has to be taken off before it goes out of scope.
    Log::OnLine().Remove({&collect, &Collect::Line});
    Log::SetEchoToStderr(true);
    // Two events failed, but the second must not warn again.
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(m_Heard, (std::vector<std::string>{"one", "two"}));
}

TEST_F(AnalyticsTest, AFileThatRefusesWritesWarnsOnceAndEventsStillReachListeners)
{
    // A full disk: the file opens, every write to it fails on the writer's thread.
    std::filesystem::create_directories(m_Folder);
    // On Linux this device can be opened, but writing to it fails with "no space left".
    std::filesystem::create_symlink("/dev/full", m_Folder / FileAnalytics::FileName);
    Analytics::Set(std::make_unique<FileAnalytics>(m_Folder));
    LogCapture log;
    Analytics::SharedInstance().ReportEvent("one");
    Analytics::SharedInstance().ReportEvent("two");
    // Makes the failure happen before the third event, which then meets a file already known to be
    // broken and must stay quiet.
    LineWriter::Flush();
    Analytics::SharedInstance().ReportEvent("three");
    // Removing the layer first means that a second warning while it closes would be counted too.
    Analytics::Set(nullptr);
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_NE(log.Lines[0].find("writing"), std::string::npos) << log.Lines[0];
    EXPECT_EQ(m_Heard, (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(AnalyticsTest, EveryEventAndLogLineIsWrittenByACleanExit)
{
    // In this style the child starts the test binary anew instead of going on from a fork, which
    // would not carry the writer's thread over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // More events than the writer queues at once, the process ending right after the last.
    constexpr int Events = 300;
    // The dying process runs this test from its start with a folder of its own pid: it is told
    // this one's.
    ::setenv("GOALRUSH_TEST_EXIT_FOLDER", m_Folder.c_str(), 0);
    // In the parent this is its own folder. The child inherits the variable, and the 0 above keeps
    // its own setenv from replacing it, so both name the same folder.
    const std::filesystem::path folder = std::getenv("GOALRUSH_TEST_EXIT_FOLDER");
    // The pattern is matched against the child's stderr: the first two lines in order, the last
    // event, then "done" with nothing after it. Leaving through std::exit skips the fixture's
    // destructor, so neither the layer nor the folder is cleaned up there.
    EXPECT_EXIT(
        {
            Analytics::Set(std::make_unique<FileAnalytics>(folder));
            for (int i = 0; i < Events; ++i)
            {
                Log::Debug("event " + std::to_string(i));
                Analytics::SharedInstance().ReportEvent("event " + std::to_string(i));
            }
            Log::Debug("done");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "event 0\nevent 1\n(.|\n)*event 299\ndone\n$");
    ::unsetenv("GOALRUSH_TEST_EXIT_FOLDER");
    // The child has ended by now, so the parent reads what really reached the disk.
    const std::vector<nlohmann::json> lines = Lines(folder);
    // The count catches lost or doubled events, and the loop below a wrong order.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(Events));
    for (int i = 0; i < Events; ++i)
        EXPECT_EQ(lines[static_cast<std::size_t>(i)]["name"], "event " + std::to_string(i));
}
