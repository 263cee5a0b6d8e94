/*
 * Drives the preference store through its static calls against real SQLite files in a temporary
 * folder, then checks what reached the disk, either by reopening the store or by reading through a
 * second connection. The store commits on a writer thread, so a test calls Flush or Close, or
 * polls, before it expects a write in the file. The fixture records log lines and write
 * notifications, and many tests count them. The store is shared by the whole process, so each test
 * hands it back in memory. Locks, file modes, damaged files and a killed child process supply the
 * failures.
 */
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include <climits>
#include <csignal>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

using engine::Prefs;
namespace fs = std::filesystem;

namespace
{

// Spoils `count` bytes from `offset` on and leaves the rest of the file as it was. A failed ASSERT
// here returns from this helper, not from the calling test.
void Overwrite(const fs::path& file, std::streamoff offset, std::size_t count)
{
    // Opening for reading as well keeps the existing contents; ios::out alone would truncate the
    // file to nothing.
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(out) << file;
    out.seekp(offset);
    const std::string garbage(count, '\xa5');
    out.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

struct SqliteCloser
{
    // Closing a connection rolls back a transaction it still has open. The lock tests release
    // their lock this way.
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;

/// A second connection to the same file, as another process would hold it.
SqliteHandle OpenDirectly(const fs::path& file)
{
    sqlite3* raw = nullptr;
    // SQLite usually hands back a handle even when opening fails, so the handle is wrapped without
    // looking at the result and is closed in either case.
    sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    return SqliteHandle(raw);
}

/// What another connection (a kill's survivor, a tester's shell) reads from the file right now:
/// the key's value as text, `missing` when it has no row.
std::string Stored(const fs::path& file, const char* key, const char* missing = "-1")
{
    SqliteHandle db = OpenDirectly(file);
    sqlite3_stmt* raw = nullptr;
    // A row holds its value in one of two columns: coalesce takes text_value unless it is NULL,
    // else int_value. SQLite converts the integer when it is asked for text, so 125 comes back as
    // "125".
    sqlite3_prepare_v2(db.get(), "SELECT coalesce(text_value, int_value) FROM prefs WHERE key = ?1", -1, &raw,
                       nullptr);
    sqlite3_bind_text(raw, 1, key, -1, SQLITE_STATIC);
    // Stays in place whenever no row arrives, which includes a table that does not exist yet or a
    // file that is busy. Callers can therefore poll a file that is still being set up.
    std::string value = missing;
    // The text belongs to the statement, so it is copied into `value` before sqlite3_finalize
    // frees it.
    if (sqlite3_step(raw) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    sqlite3_finalize(raw);
    return value;
}

// A key without a row gives -1, from the default of Stored. The text of a string entry that is not
// a number makes std::stoi throw.
int StoredInt(const fs::path& file, const char* key)
{
    return std::stoi(Stored(file, key));
}

} // namespace

class PrefsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name keep test programs that run at the same time out of each
        // other's folders.
        m_Dir =
            fs::temp_directory_path() / ("goalrush-prefs-" + std::to_string(getpid()) + "-" + info->name());
        // Process ids are reused, so a crashed earlier run may have left a folder of the same
        // name.
        fs::remove_all(m_Dir);
        engine::Log::OnLine().Add({this, &PrefsTest::OnLogLine});
        Prefs::OnWrite().Add({this, &PrefsTest::OnPrefWrite});
    }

    void TearDown() override
    {
        // Takes the store off the test's file before the folder is deleted, and leaves an empty
        // store for the next test.
        Prefs::OpenInMemory();
        // Both listeners hold `this`, so they have to go before the fixture is destroyed.
        Prefs::OnWrite().Remove({this, &PrefsTest::OnPrefWrite});
        engine::Log::OnLine().Remove({this, &PrefsTest::OnLogLine});
        fs::remove_all(m_Dir);
    }

    fs::path File() const { return Prefs::DatabasePath(m_Dir); }

    // Reads after this come from the file and not from values the store still held in memory.
    void Reopen()
    {
        Prefs::Close();
        Prefs::Open(m_Dir);
    }

    // The views are copied into strings, because the text they point to need not outlive the call.
    void OnLogLine(std::string_view line) { m_LogLines.emplace_back(line); }
    void OnPrefWrite(std::string_view key, std::string_view value) { m_Writes.emplace_back(key, value); }

    fs::path m_Dir;
    std::vector<std::string> m_LogLines;
    // Key and value text of each reported write, in the order of the calls.
    std::vector<std::pair<std::string, std::string>> m_Writes;
};

TEST_F(PrefsTest, EntriesReadBackBeforeAndAfterReopening)
{
    Prefs::Open(m_Dir);
    ASSERT_TRUE(fs::exists(File()));
    Prefs::SetInt("Coins", 25);
    Prefs::SetInt("Coins", 40);
    Prefs::SetInt("Lowest", INT_MIN);
    Prefs::SetString("SavedSkin", "Vantor");
    Prefs::SetString("Empty", "");
    // The explicit length of 5 counts a, the zero byte, b and the two bytes of the last character.
    // Without it the text would end at the zero byte and the test would store just "a".
    Prefs::SetString("Odd", std::string_view("a\0b\xc3\xa9", 5));
    // The same key changes type: the later string has to replace the integer, not stand beside it.
    Prefs::SetInt("Switched", 1);
    Prefs::SetString("Switched", "now text");
    Prefs::SetString("Gone", "x");
    Prefs::DeleteKey("Gone");
    // Deleting a key that has no entry is allowed and logs nothing, as the empty log at the end
    // shows.
    Prefs::DeleteKey("NeverThere");

    // Run twice with the same expectations: first on the live store, then on what was loaded from
    // the file.
    const auto expectAll = [](const char* when)
    {
        SCOPED_TRACE(when);
        EXPECT_EQ(Prefs::GetInt("Coins"), 40);
        EXPECT_EQ(Prefs::GetInt("Lowest", 7), INT_MIN);
        EXPECT_EQ(Prefs::GetString("SavedSkin", "Ball"), "Vantor");
        // HasKey and the unused default together tell a stored empty string from a missing entry.
        EXPECT_TRUE(Prefs::HasKey("Empty"));
        EXPECT_EQ(Prefs::GetString("Empty", "default"), "");
        EXPECT_EQ(Prefs::GetString("Odd"), std::string("a\0b\xc3\xa9", 5));
        EXPECT_EQ(Prefs::GetString("Switched"), "now text");
        EXPECT_EQ(Prefs::GetInt("Switched", -1), -1) << "a string entry reads as the integer default";
        EXPECT_EQ(Prefs::GetString("Coins", "d"), "d") << "an integer entry reads as the string default";
        EXPECT_FALSE(Prefs::HasKey("Gone"));
        EXPECT_EQ(Prefs::GetString("Gone", "d"), "d");
        EXPECT_EQ(Prefs::GetInt("Missing", 1), 1);
    };
    expectAll("before reopening");
    Reopen();
    expectAll("after reopening");
    EXPECT_TRUE(m_LogLines.empty());
}

TEST_F(PrefsTest, DeleteAllEmptiesTheFile)
{
    Prefs::Open(m_Dir);
    Prefs::SetInt("Coins", 5);
    Prefs::SetString("SavedSkin", "Rook");
    Prefs::DeleteAll();
    // Written after DeleteAll, so it must survive: the file has to receive the deletion and this
    // write in the order of the calls.
    Prefs::SetInt("SavedLevel", 2);
    Reopen();

    EXPECT_FALSE(Prefs::HasKey("Coins"));
    EXPECT_FALSE(Prefs::HasKey("SavedSkin"));
    EXPECT_EQ(Prefs::GetInt("SavedLevel"), 2);
}

TEST_F(PrefsTest, InMemoryStoreWorksAndWritesNoFile)
{
    Prefs::Open(m_Dir);
    Prefs::SetInt("Coins", 5);
    // Switches stores without a Close. Neither store's values leak into the other: Coins is 5 in
    // the file and 9 in memory, and opening the file again gives 5.
    Prefs::OpenInMemory();

    EXPECT_FALSE(Prefs::HasKey("Coins")) << "the in-memory store starts empty";
    Prefs::SetInt("Coins", 9);
    EXPECT_EQ(Prefs::GetInt("Coins"), 9);
    Prefs::Open(m_Dir);
    EXPECT_EQ(Prefs::GetInt("Coins"), 5);
}

TEST_F(PrefsTest, OnWriteReportsEachWriteAsText)
{
    // There is no Open here, since notifications do not depend on a file being open.
    Prefs::SetInt("Coins", -5);
    Prefs::SetString("SavedSkin", "Rook");
    Prefs::DeleteKey("Coins");
    Prefs::DeleteAll();

    // Deletions are not reported, so four calls leave two entries. The integer arrives as the text
    // "-5".
    const std::vector<std::pair<std::string, std::string>> expected = {{"Coins", "-5"},
                                                                       {"SavedSkin", "Rook"}};
    EXPECT_EQ(m_Writes, expected);
}

TEST_F(PrefsTest, WriteSurvivesTheProcessBeingKilled)
{
    Prefs::Close(); // a connection must not cross the fork
    // The child sends one byte once both writes have been made. If it dies first, the parent's
    // read sees the end of the pipe and returns 0.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        close(ready[0]);
        Prefs::Open(m_Dir);
        Prefs::SetInt("Coins", 125);
        Prefs::SetString("SavedSkin", "Rook");
        const char done = 1;
        // _exit ends the child without running the exit handlers and the test framework code it
        // inherited from the parent.
        if (write(ready[1], &done, 1) != 1) _exit(1);
        // The child waits here to be killed, so that no destructor or Close can save the values
        // for it.
        for (;;)
            pause();
    }
    // The parent's copy of the write end must be closed, or read would block for good if the child
    // died without sending its byte.
    close(ready[1]);
    char done = 0;
    const ssize_t got = read(ready[0], &done, 1);
    close(ready[0]);
    // The writes are the writer thread's to commit, unasked: nobody flushes or closes. What a kill
    // can lose is what it had not committed yet, the last moment's writes.
    for (int waited = 0; waited < 2000 && got == 1; ++waited)
    {
        if (Stored(File(), "Coins") == "125" && Stored(File(), "SavedSkin") == "Rook") break;
        usleep(1000);
    }
    // Killed and reaped before the first assertion that could leave the test, so that no child is
    // left behind paused.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(got, 1) << "the child died before writing";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // SQLite removes the write-ahead log when the last connection closes properly. Its presence
    // shows that the next Open really has to recover from a kill.
    EXPECT_TRUE(fs::exists(File().string() + "-wal")) << "the child was meant to die without closing";

    Prefs::Open(m_Dir);
    EXPECT_EQ(Prefs::GetInt("Coins"), 125);
    EXPECT_EQ(Prefs::GetString("SavedSkin"), "Rook");
    EXPECT_TRUE(m_LogLines.empty());
}

TEST_F(PrefsTest, UnusableFileIsMovedAsideAndReplaced)
{
    struct Case
    {
        const char* Name;
        std::function<void(const fs::path& file)> Spoil;
    };
    // The first case destroys the file header too. The second spoils bytes 4096 to 8191 and leaves
    // the header readable, so the damage shows further in. The third is a valid database whose
    // prefs table lacks the store's columns.
    const Case cases[] = {
        {"garbage over the whole file", [](const fs::path& file) { Overwrite(file, 0, 8192); }},
        {"damaged table page", [](const fs::path& file) { Overwrite(file, 4096, 4096); }},
        {"a foreign table of the same name",
         [](const fs::path& file)
         {
             fs::remove(file);
             SqliteHandle db = OpenDirectly(file);
             ASSERT_EQ(sqlite3_exec(db.get(), "CREATE TABLE prefs (x INTEGER)", nullptr, nullptr, nullptr),
                       SQLITE_OK);
         }},
    };

    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // A folder for each case keeps the moved files apart, so the suffix is .corrupt-1 every
        // time.
        const fs::path dir = m_Dir / std::to_string(index++);
        const fs::path file = Prefs::DatabasePath(dir);
        Prefs::Open(dir);
        Prefs::SetInt("Coins", 5);
        // Closed before the file is spoiled, so that the damage lands on complete data that no
        // connection holds open.
        Prefs::Close();
        c.Spoil(file);
        // From here on the count covers the opening of the spoiled file and what follows it.
        m_LogLines.clear();

        Prefs::Open(dir);

        ASSERT_EQ(m_LogLines.size(), 1u);
        EXPECT_NE(m_LogLines[0].find(file.string()), std::string::npos) << m_LogLines[0];
        EXPECT_EQ(m_LogLines[0].find('\n'), std::string::npos) << m_LogLines[0];
        EXPECT_TRUE(fs::exists(file.string() + ".corrupt-1"));
        // The default 9 comes back and not the 5 saved earlier, so the replacement starts empty.
        EXPECT_EQ(Prefs::GetInt("Coins", 9), 9) << "play goes on with defaults";
        Prefs::SetInt("Coins", 30);
        // A second round through the file shows that the replacement keeps values on disk and
        // opens without another complaint.
        Prefs::Close();
        Prefs::Open(dir);
        EXPECT_EQ(Prefs::GetInt("Coins", 9), 30);
        EXPECT_EQ(m_LogLines.size(), 1u) << "the new file is sound";
        Prefs::Close();
    }
}

TEST_F(PrefsTest, UnreachableFileLeavesTheStoreInMemory)
{
    struct Case
    {
        const char* Name;
        std::function<fs::path(const fs::path& root)> Prepare; // returns the data folder to open
    };
    const Case cases[] = {
        {"data folder is a file",
         [](const fs::path& root)
         {
             // A regular file stands where the data folder should be, so no database can be
             // created beneath it.
             fs::create_directories(root);
             std::ofstream(root / "data") << "not a folder";
             return root / "data";
         }},
        {"database is a folder",
         [](const fs::path& root)
         {
             // A folder takes the database's own path, so SQLite cannot open it as a file.
             fs::create_directories(Prefs::DatabasePath(root / "data"));
             return root / "data";
         }},
    };

    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const fs::path caseRoot = m_Dir / std::to_string(index++);
        const fs::path dataDir = c.Prepare(caseRoot);
        m_LogLines.clear();

        Prefs::Open(dataDir);
        Prefs::SetInt("Coins", 3);

        // One line covers both the failed opening and the write after it; the value still reads
        // back from memory.
        EXPECT_EQ(m_LogLines.size(), 1u);
        EXPECT_EQ(Prefs::GetInt("Coins"), 3);
        EXPECT_FALSE(fs::exists(Prefs::DatabasePath(dataDir).string() + ".corrupt-1"))
            << "a file we cannot reach may still be good: leave it alone";
        Prefs::Close();
    }
}

class PrefsLockedFileTest : public PrefsTest
{
protected:
    /// Takes the write lock from a second connection so that the store's writes fail as busy
    /// (once what was written before is in the file).
    void Lock()
    {
        // Writes still queued would otherwise meet the lock as well and be refused along with the
        // ones under test.
        Prefs::Flush();
        m_Other = OpenDirectly(File());
        // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write. It
        // lasts as long as this connection keeps the transaction open.
        ASSERT_EQ(sqlite3_exec(m_Other.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Closing the connection rolls back its transaction, which wrote nothing, and so frees the
    // lock.
    void Unlock() { m_Other.reset(); }

    SqliteHandle m_Other;
};

TEST_F(PrefsLockedFileTest, RefusedWritesStayInMemoryAndAreSavedByTheNextWrite)
{
    Prefs::Open(m_Dir);
    Prefs::SetInt("Coins", 1);
    Prefs::SetInt("SavedLevel", 4);
    Lock();

    Prefs::SetInt("Coins", 2);
    Prefs::SetString("SavedSkin", "Rook");
    Prefs::DeleteKey("SavedLevel");
    // Makes the writer try, and fail, before the log is counted. The refused changes must still be
    // readable afterwards.
    Prefs::Flush();

    EXPECT_EQ(m_LogLines.size(), 1u) << "one line for the whole spell of failures";
    EXPECT_EQ(Prefs::GetInt("Coins"), 2);
    EXPECT_EQ(Prefs::GetString("SavedSkin"), "Rook");
    EXPECT_FALSE(Prefs::HasKey("SavedLevel"));
    // Two writes before the lock and two under it; the deletion is not reported.
    EXPECT_EQ(m_Writes.size(), 4u) << "the session saw every write";

    Unlock();
    // An unrelated write is enough to bring the refused ones along, deletion included, and they go
    // out without a second log line.
    Prefs::SetInt("Ab", 2);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("Coins"), 2);
    EXPECT_EQ(Prefs::GetString("SavedSkin"), "Rook");
    EXPECT_FALSE(Prefs::HasKey("SavedLevel"));
    EXPECT_EQ(Prefs::GetInt("Ab"), 2);
    EXPECT_EQ(m_LogLines.size(), 1u);
}

TEST_F(PrefsLockedFileTest, RefusedDeleteAllIsRepeatedBeforeLaterWrites)
{
    Prefs::Open(m_Dir);
    Prefs::SetInt("Coins", 1);
    Prefs::SetString("SavedSkin", "Rook");
    Lock();

    // The order matters on the retry. Dropping the deletion would bring Coins and SavedSkin back,
    // and repeating it after the later writes would erase SavedLevel.
    Prefs::DeleteAll();
    Prefs::SetInt("SavedLevel", 3);
    Unlock();
    Prefs::SetInt("Ab", 1);
    Reopen();

    EXPECT_FALSE(Prefs::HasKey("Coins"));
    EXPECT_FALSE(Prefs::HasKey("SavedSkin"));
    EXPECT_EQ(Prefs::GetInt("SavedLevel"), 3);
    EXPECT_EQ(Prefs::GetInt("Ab"), 1);
}

TEST_F(PrefsLockedFileTest, CloseSavesWhatWasRefused)
{
    Prefs::Open(m_Dir);
    Lock();
    Prefs::SetInt("Coins", 7);
    // No further write follows the refusal, so Close itself has to save what is pending.
    Unlock();
    Reopen();

    EXPECT_EQ(Prefs::GetInt("Coins"), 7);
}

TEST_F(PrefsLockedFileTest, CloseReportsChangesItCouldNotSave)
{
    Prefs::Open(m_Dir);
    Prefs::SetInt("Coins", 1);
    Lock();
    Prefs::SetInt("Coins", 7);
    Prefs::Close();

    // The first line tells of the refusal and the second, from Close, of the loss. The file keeps
    // the 1 that Lock had flushed.
    ASSERT_EQ(m_LogLines.size(), 2u);
    EXPECT_NE(m_LogLines[1].find("lost"), std::string::npos) << m_LogLines[1];
    Unlock();
    Prefs::Open(m_Dir);
    EXPECT_EQ(Prefs::GetInt("Coins"), 1);
}

TEST_F(PrefsTest, AFileThatCannotBeWrittenIsStillReadAndPlayedOnFrom)
{
    struct Case
    {
        const char* Name;
        /// Makes the saved file unwritable; returns false when this machine cannot (root ignores modes).
        std::function<bool(const fs::path& dir, SqliteHandle& holder)> Block;
        std::function<void(const fs::path& dir)> Unblock;
    };
    const Case cases[] = {
        {"locked by another process",
         [](const fs::path& dir, SqliteHandle& holder)
         {
             // A writer that keeps the file to itself: no write lock, and no shared lock either.
             holder = OpenDirectly(Prefs::DatabasePath(dir));
             // With a write-ahead log, readers carry on beside a writer. Going back to a rollback
             // journal first lets the exclusive transaction shut them out too; the mode cannot be
             // changed inside a transaction.
             EXPECT_EQ(
                 sqlite3_exec(holder.get(),
                              "PRAGMA journal_mode=DELETE; PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
             return true;
         },
         [](const fs::path&) {}},
        {"read-only file",
         [](const fs::path& dir, SqliteHandle&)
         {
             fs::permissions(Prefs::DatabasePath(dir),
                             fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             return geteuid() != 0;
         },
         [](const fs::path& dir) { fs::permissions(Prefs::DatabasePath(dir), fs::perms::owner_all); }},
        {"read-only folder",
         [](const fs::path& dir, SqliteHandle&)
         {
             // The files inside can still be opened, but none can be created next to them, such as
             // SQLite's log or journal.
             fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
             return geteuid() != 0;
         },
         [](const fs::path& dir) { fs::permissions(dir, fs::perms::owner_all); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Each case starts from an empty folder. This works because the case before it restored
        // the permissions.
        fs::remove_all(m_Dir);
        Prefs::Open(m_Dir);
        Prefs::SetInt("SavedLevel", 4);
        Prefs::SetInt("Coins", 75);
        Prefs::SetInt("CONSENT", 2);
        // Closing puts all three values in the file before it becomes unwritable.
        Prefs::Close();
        SqliteHandle holder;
        if (!c.Block(m_Dir, holder))
        {
            c.Unblock(m_Dir);
            continue; // root writes whatever the mode says
        }
        // The one line expected below has to cover the opening and both refused writes.
        m_LogLines.clear();

        Prefs::Open(m_Dir);
        EXPECT_EQ(Prefs::GetInt("SavedLevel"), 4) << "the progress is the player's, even if it cannot grow";
        EXPECT_EQ(Prefs::GetInt("Coins"), 75);
        EXPECT_EQ(Prefs::GetInt("CONSENT"), 2) << "no second consent question";
        Prefs::SetInt("Coins", 76);
        Prefs::SetInt("SavedLevel", 5);
        EXPECT_EQ(Prefs::GetInt("Coins"), 76) << "the session plays on in memory";
        ASSERT_EQ(m_LogLines.size(), 1u) << "told once";
        EXPECT_NE(m_LogLines[0].find("playing on from the saved values"), std::string::npos) << m_LogLines[0];
        Prefs::Close();

        // Ends the exclusive lock of the first case, whose Unblock has nothing left to do. The
        // other cases leave the holder empty.
        holder.reset();
        c.Unblock(m_Dir);
        Prefs::Open(m_Dir);
        // The 76 from the blocked session was dropped when it closed and must not turn up later.
        EXPECT_EQ(Prefs::GetInt("Coins"), 75) << "only this session's writes were lost";
        EXPECT_TRUE(fs::exists(File())) << "and the file was left where it was";
        Prefs::Close();
    }
}

TEST_F(PrefsTest, ATransactionsWritesReachTheFileTogetherWhenItEnds)
{
    Prefs::Open(m_Dir);
    Prefs::SetInt("SavedLevel", 4);
    Prefs::SetInt("Coins", 75);
    {
        Prefs::Transaction outer;
        Prefs::SetInt("Coins", 76);
        {
            Prefs::Transaction inner;
            // The end of the inner transaction commits nothing; its write waits for the outer one
            // to end.
            Prefs::SetInt("SavedLevel", 5);
        }
        EXPECT_EQ(Prefs::GetInt("SavedLevel"), 5) << "reads see the writes at once";
        // Pushes out the writes made before the transaction, 4 and 75, and returns although the
        // transaction is still open. That makes the old values below a firm result and not a
        // matter of timing.
        Prefs::Flush();
        EXPECT_EQ(StoredInt(File(), "Coins"), 75) << "the file sees none of them while one is open";
        EXPECT_EQ(StoredInt(File(), "SavedLevel"), 4);
        EXPECT_EQ(m_Writes.size(), 4u) << "every write is still reported as it is made";
    }
    // The writes were released when the outer transaction ended; the Flush waits until they are in
    // the file.
    Prefs::Flush();
    EXPECT_EQ(StoredInt(File(), "Coins"), 76);
    EXPECT_EQ(StoredInt(File(), "SavedLevel"), 5);
}

TEST_F(PrefsLockedFileTest, ATransactionRefusedByTheDiskIsRetriedWhole)
{
    Prefs::Open(m_Dir);
    Prefs::SetInt("SavedLevel", 4);
    Prefs::SetInt("Coins", 75);
    Lock();
    {
        Prefs::Transaction together;
        Prefs::SetInt("Coins", 76);
        Prefs::SetInt("SavedLevel", 5);
    }
    // Makes the writer attempt the whole transaction while the lock is held, so that it is refused
    // and kept for a retry.
    Prefs::Flush();
    Unlock();
    EXPECT_EQ(StoredInt(File(), "Coins"), 75) << "nothing of it went out";
    EXPECT_EQ(StoredInt(File(), "SavedLevel"), 4);
    // This write triggers the retry. Both changes of the refused transaction have to arrive, not
    // just one of them.
    Prefs::SetString("SavedSkin", "Rook");
    Prefs::Flush();
    EXPECT_EQ(StoredInt(File(), "Coins"), 76) << "the next write takes all of it along";
    EXPECT_EQ(StoredInt(File(), "SavedLevel"), 5);
    EXPECT_EQ(m_LogLines.size(), 1u);
}

TEST_F(PrefsTest, ManyWritesReachTheFileInOrderAndTransactionsWhole)
{
    // "Round" is written on its own before each round's three, which are only ever written in one
    // transaction. Committed in order, the file holds the round of its three or the one after it,
    // never parts of two transactions, and nothing in it moves backwards.
    Prefs::Open(m_Dir);
    constexpr int Rounds = 3000;
    int lastRound = 0;
    int lastPair = 0;
    for (int i = 1; i <= Rounds; ++i)
    {
        Prefs::SetInt("Round", i);
        {
            Prefs::Transaction pair;
            Prefs::SetInt("Level", i);
            Prefs::SetString("Skin", "skin-" + std::to_string(i));
            Prefs::SetInt("Coins", i);
        }
        // Set in rounds 1, 4, 7 and so on, deleted in rounds 3, 6, 9. Round 3000 is divisible by
        // 3, so the last change is a deletion and the key must be absent at the end.
        if (i % 3 == 0) Prefs::DeleteKey("Spare");
        if (i % 3 == 1) Prefs::SetInt("Spare", i);
        // Looks at the file every 100 rounds, 30 times in all, while the writer may still be
        // behind. There is no Flush, as the point is to catch it between commits.
        if (i % 100 != 0) continue;

        // One statement, one snapshot of the file.
        SqliteHandle db = OpenDirectly(File());
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v2(db.get(),
                           "SELECT key, coalesce(text_value, int_value) FROM prefs "
                           "WHERE key IN ('Round', 'Level', 'Skin', 'Coins')",
                           -1, &raw, nullptr);
        std::map<std::string, std::string> seen;
        while (sqlite3_step(raw) == SQLITE_ROW)
            seen[reinterpret_cast<const char*>(sqlite3_column_text(raw, 0))] =
                reinterpret_cast<const char*>(sqlite3_column_text(raw, 1));
        sqlite3_finalize(raw);
        if (seen.empty()) continue; // nothing committed yet
        SCOPED_TRACE("after round " + std::to_string(i));
        ASSERT_EQ(seen.size(), 4u) << "the first round's writes go out together";
        const int round = std::stoi(seen["Round"]);
        const int pair = std::stoi(seen["Level"]);
        EXPECT_EQ(seen["Coins"], seen["Level"]) << "a transaction seen in part";
        EXPECT_EQ(seen["Skin"], "skin-" + seen["Level"]) << "a transaction seen in part";
        // If round 151 has been written but its three have not, the file holds Round 151 and Level
        // 150, which is allowed. Round 152 beside Level 150 would mean that a transaction was
        // skipped.
        EXPECT_TRUE(round == pair || round == pair + 1)
            << "the round " << round << " against its pair " << pair;
        // Equal values are fine: the writer may not have committed anything since the last look.
        EXPECT_GE(round, lastRound) << "a later write undone by an earlier one";
        EXPECT_GE(pair, lastPair);
        lastRound = round;
        lastPair = pair;
    }
    Prefs::Close();

    EXPECT_EQ(StoredInt(File(), "Round"), Rounds) << "Close waits for every write";
    EXPECT_EQ(StoredInt(File(), "Coins"), Rounds);
    EXPECT_EQ(Stored(File(), "Skin"), "skin-" + std::to_string(Rounds));
    EXPECT_EQ(Stored(File(), "Spare", "none"), "none") << "the last change of the key was its deletion";
    EXPECT_TRUE(m_LogLines.empty());
}

TEST_F(PrefsTest, TheLogStaysSmallOverALongSessionWithoutALevelSpawned)
{
    // Each commit adds a page or more to the write-ahead log; folded into the file now and then,
    // it is reused from its start. Never folded, a long session would grow it without end.
    Prefs::Open(m_Dir);
    constexpr int Commits = 3000;
    for (int i = 1; i <= Commits; ++i)
    {
        Prefs::SetInt("Coins", i);
        // Forces a commit for each write. Without it the writer could combine many writes into one
        // and the log would hardly grow.
        Prefs::Flush();
    }
    // Measured while the store is open, because a proper close removes the log.
    const auto logSize = fs::file_size(File().string() + "-wal");
    // 3000 commits of 4 KiB come to about 11.7 MiB if the log is never folded, nearly twice the
    // limit of 6 MiB.
    EXPECT_LT(logSize, 6u << 20) << "about 4 KiB a commit, " << Commits << " commits";
    EXPECT_EQ(StoredInt(File(), "Coins"), Commits);
}

TEST_F(PrefsLockedFileTest, EachSpellOfRefusalsIsReportedOnce)
{
    Prefs::Open(m_Dir);
    Prefs::SetInt("Coins", 0);
    Lock();
    for (int spell = 1; spell <= 2; ++spell)
    {
        SCOPED_TRACE("spell " + std::to_string(spell));
        Prefs::SetInt("Coins", spell);
        Prefs::SetInt("SavedLevel", spell);
        Prefs::Flush();
        // Two writes are refused in each spell but add one line, so the count equals the spell's
        // number.
        EXPECT_EQ(m_LogLines.size(), static_cast<std::size_t>(spell)) << "one line a spell, each spell told";
        Unlock();
        // The retry succeeds on the writer's own, with no call to the store in between to see it.
        Prefs::SetInt("Ab", spell);
        // Polls the file through its own connection, because a Flush would be a call to the store.
        // A key not yet written reads as -1 and keeps the loop going.
        for (int waited = 0; waited < 2000 && StoredInt(File(), "Ab") != spell; ++waited)
            usleep(1000);
        ASSERT_EQ(StoredInt(File(), "Coins"), spell) << "what was refused went out with the next write";
        m_Other = OpenDirectly(File());
        // Takes the lock by hand, since Lock begins with a Flush and the store must not be called
        // before the next spell.
        ASSERT_EQ(sqlite3_exec(m_Other.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
}
