/*
 * Checks that lines given to LineWriter reach their file whole and in order, whether they are
 * queued or written at once, and from one thread or several. The fixture gives each test its own
 * temporary file, named after the process and the test. Most tests build the expected text next to
 * their writes, then flush or end with WriteNow before reading the file back, because a queued
 * line need not be on disk yet.
 */
#include "engine/core/LineWriter.h"
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using engine::LineWriter;

namespace
{
/// A file of its own for each test, open for appending like the events file.
class LineWriterTest : public ::testing::Test
{
protected:
    LineWriterTest()
    {
        m_Path = std::filesystem::temp_directory_path() /
                 ("goalrush-lines-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // This mode empties a file already at that path, so each test starts from nothing.
        m_File = std::fopen(m_Path.string().c_str(), "wb");
    }
    ~LineWriterTest() override
    {
        // Lines still in the queue refer to this FILE, so they have to be written before it is
        // closed.
        LineWriter::Flush();
        std::fclose(m_File);
        std::filesystem::remove(m_Path);
    }

    std::string Written() const
    {
        // Reads through a stream of its own, so it sees only what has really left the buffers of
        // m_File.
        std::ifstream in(m_Path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path m_Path;
    std::FILE* m_File = nullptr;
};
} // namespace

TEST_F(LineWriterTest, LinesOfEverySizeComeOutWholeAndInOrder)
{
    // Short lines, lines just fitting a slot, lines several slots long, and more of them than
    // the queue holds, so that some go through the queue, some are written at once because they
    // are long, and some because the queue is full: their order must hold across all three.
    std::string expected;
    for (int i = 0; i < 3 * static_cast<int>(LineWriter::SlotCount); ++i)
    {
        const std::string number = std::to_string(i);
        std::string line;
        switch (i % 7)
        {
        case 3:
            // The number and the filler make SlotSize - 1 characters, and the newline added below
            // brings the line to exactly SlotSize.
            line = number + std::string(LineWriter::SlotSize - number.size() - 1, 'f');
            break;
        case 5:
            line = number + std::string(3 * LineWriter::SlotSize, 'L');
            break;
        default:
            line = "line " + number;
            break;
        }
        LineWriter::Write(m_File, {line, "\n"});
        expected += line + "\n";
    }
    // A line written at once comes after everything before it.
    LineWriter::WriteNow(m_File, {"warning: ", "last", "\n"});
    expected += "warning: last\n";
    // There is no Flush before this read: WriteNow alone must have brought out the whole queue.
    EXPECT_EQ(Written(), expected);
}

TEST_F(LineWriterTest, FlushLeavesEveryQueuedLineInTheFile)
{
    std::string expected;
    for (int i = 0; i < 20; ++i)
    {
        const std::string line = "{\"name\":\"event " + std::to_string(i) + "\"}\n";
        LineWriter::Write(m_File, {line});
        expected += line;
    }
    LineWriter::Flush();
    EXPECT_EQ(Written(), expected);
}

TEST_F(LineWriterTest, EachThreadsLinesStayWholeAndInItsOrder)
{
    constexpr int Threads = 4;
    constexpr int Lines = 400;
    std::vector<std::thread> writers;
    for (int t = 0; t < Threads; ++t)
        writers.emplace_back(
            [this, t]
            {
                for (int i = 0; i < Lines; ++i)
                {
                    const std::string line = std::to_string(t) + " " + std::to_string(i) + " " +
                                             std::string(static_cast<std::size_t>(i % 5) * 100, 'x');
                    LineWriter::Write(m_File, {line, "\n"});
                }
            });
    for (std::thread& writer : writers)
        writer.join();
    LineWriter::Flush();

    std::istringstream in(Written());
    // Holds the index each thread must show next. Lines of different threads may interleave in any
    // way, but within one thread the indexes must run 0, 1, 2 and so on.
    std::vector<int> next(Threads, 0);
    int total = 0;
    for (std::string line; std::getline(in, line); ++total)
    {
        int thread = -1;
        int index = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d %d", &thread, &index), 2) << line;
        // A fatal check, because the number is used as an index into next just below.
        ASSERT_TRUE(thread >= 0 && thread < Threads) << line;
        EXPECT_EQ(index, next[static_cast<std::size_t>(thread)]++) << "out of order: " << line;
        const std::string expected = std::to_string(thread) + " " + std::to_string(index) + " " +
                                     std::string(static_cast<std::size_t>(index % 5) * 100, 'x');
        EXPECT_EQ(line, expected);
    }
    // Catches lines missing from the end of a thread's run, which the order check can't notice.
    EXPECT_EQ(total, Threads * Lines);
}

TEST_F(LineWriterTest, AFailedWriteIsReportedAndLaterLinesForItAreSkipped)
{
    // On Linux this device opens normally but refuses data as if the disk were full, so the
    // failure comes at the write and not at the open.
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    std::atomic<bool> failed = false;
    std::atomic<bool> fine = false;
    LineWriter::Write(full, {"refused\n"}, &failed);
    LineWriter::Write(m_File, {"kept 1\n"}, &fine);
    // Writes to the two files alternate, so this also shows that a failure on one leaves the
    // other's lines and flag alone.
    LineWriter::Write(full, {"skipped\n"}, &failed);
    LineWriter::Write(m_File, {"kept 2\n"}, &fine);
    // The flags are read only after this, since a queued line may not have been tried before.
    LineWriter::Flush();
    std::fclose(full);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(fine);
    EXPECT_EQ(Written(), "kept 1\nkept 2\n");
}
