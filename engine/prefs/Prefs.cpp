#include "engine/prefs/Prefs.h"
#include "engine/core/BackgroundThread.h"
#include "engine/core/BlockPool.h"
#include "engine/core/Log.h"
#include <algorithm>
#include <cctype>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace engine
{

namespace
{

namespace fs = std::filesystem;

constexpr std::string_view FileName = "prefs.sqlite3";

// Whether saves are committed on a thread of their own (see Writer); without threads each is
// committed where it is made.
constexpr bool OnItsOwnThread = HasBackgroundThreads;

// Only another process writing the same file holds the lock, and its writes take microseconds;
// waiting longer would only stall the frame.
constexpr int BusyTimeoutMs = 100;

// The stored kind codes; they are part of the file format.
enum class EntryKind : int
{
    Int = 0,
    String = 1,
};

struct Entry
{
    EntryKind Kind = EntryKind::Int;
    int IntValue = 0;
    std::string Text;
};

using EntryMap = std::map<std::string, Entry, std::less<>>;

struct DatabaseCloser
{
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using DatabaseHandle = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

/// An open database with the statements every write reuses.
struct Connection
{
    fs::path File;
    DatabaseHandle Db;
    Statement Upsert;
    Statement Delete;
    Statement DeleteAll;
    Statement Begin;
    Statement Commit;
    Statement Rollback;
};

enum class OpenOutcome
{
    Opened,
    /// The file is there but is not a database we can use: moving it aside is the cure.
    BadContent,
    /// The file may be fine but cannot be reached now (locked, permissions, I/O): leave it alone.
    Unavailable,
};

struct OpenResult
{
    OpenOutcome Outcome = OpenOutcome::Opened;
    std::string Reason;
    std::unique_ptr<Connection> Opened;
};

OpenOutcome Classify(int code)
{
    switch (code & 0xff)
    {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
    // Our statements are fixed, so a plain SQL error means the file holds a table that clashes with ours.
    case SQLITE_ERROR:
        return OpenOutcome::BadContent;
    default:
        return OpenOutcome::Unavailable;
    }
}

// The integrity check answers in several lines and at any length; a report is one line.
std::string OneLine(std::string_view text)
{
    constexpr std::size_t MaxLength = 200;
    std::string line;
    for (const char c : text.substr(0, MaxLength))
        line += static_cast<unsigned char>(c) < ' ' ? ' ' : c;
    if (text.size() > MaxLength) line += "...";
    return line;
}

OpenResult Failed(OpenOutcome outcome, std::string_view reason)
{
    OpenResult result;
    result.Outcome = outcome;
    result.Reason = OneLine(reason);
    return result;
}

OpenResult Failed(sqlite3* db, int code)
{
    return Failed(Classify(code), db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
}

// A default-constructed view has no data pointer, which SQLite would store as NULL.
void BindText(sqlite3_stmt* statement, int index, std::string_view text)
{
    sqlite3_bind_text(statement, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                      SQLITE_STATIC);
}

int Prepare(sqlite3* db, const char* sql, Statement& out)
{
    sqlite3_stmt* raw = nullptr;
    const int code = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    out.reset(raw);
    return code;
}

// SQLite's memory comes from the block pool: a save in the middle of play (a coin landing) takes
// back the statement and page memory the last one gave up instead of calling malloc. Its own
// stock: the saving thread would otherwise take the frame's lock thousands of times a commit.
// Set once, before SQLite starts; if something started it earlier, it keeps the heap.
void* PooledMalloc(int size)
{
    try
    {
        return BlockPool::Allocate(static_cast<std::size_t>(std::max(size, 0)), BlockPool::Stock::Background);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
void PooledFree(void* block)
{
    BlockPool::Free(block);
}
void* PooledRealloc(void* block, int size)
{
    const auto wanted = static_cast<std::size_t>(std::max(size, 0));
    const std::size_t held = BlockPool::Size(block);
    if (block && held >= wanted && BlockPool::RoundUp(wanted) == held) return block;
    void* grown = PooledMalloc(size);
    if (!grown) return nullptr;
    if (block) std::memcpy(grown, block, std::min(held, wanted));
    BlockPool::Free(block);
    return grown;
}
int PooledSize(void* block)
{
    return static_cast<int>(BlockPool::Size(block));
}
int PooledRoundUp(int size)
{
    return static_cast<int>(BlockPool::RoundUp(static_cast<std::size_t>(std::max(size, 0))));
}
int PooledInit(void*)
{
    return SQLITE_OK;
}
void PooledShutdown(void*) {}

void UsePooledMemory()
{
    static const bool once = []
    {
        static const sqlite3_mem_methods methods{PooledMalloc,  PooledFree, PooledRealloc,  PooledSize,
                                                 PooledRoundUp, PooledInit, PooledShutdown, nullptr};
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
    }();
    (void)once;
}

// Runs the integrity check; SQLITE_OK when the file passes, else the code (SQLITE_CORRUPT when
// the check itself ran and found a fault, `verdict` then holding its first line).
int QuickCheck(sqlite3* db, std::string& verdict)
{
    Statement check;
    if (const int code = Prepare(db, "PRAGMA quick_check", check); code != SQLITE_OK) return code;
    const int code = sqlite3_step(check.get());
    if (code != SQLITE_ROW) return code;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    verdict = text ? text : "integrity check failed";
    return verdict == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
}

// Every row of our table into `entries`; SQLITE_DONE when all were read.
int ReadEntries(sqlite3* db, EntryMap& entries)
{
    Statement select;
    if (const int code = Prepare(db, "SELECT key, kind, int_value, text_value FROM prefs", select);
        code != SQLITE_OK)
        return code;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW)
    {
        sqlite3_stmt* row = select.get();
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        if (!key) continue;
        std::string keyText(key, static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
        Entry entry;
        const sqlite3_int64 kind = sqlite3_column_int64(row, 1);
        if (kind == static_cast<int>(EntryKind::Int))
        {
            // A value that no int can hold was not written by us; treat the entry as absent.
            const sqlite3_int64 value = sqlite3_column_int64(row, 2);
            if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) continue;
            entry.Kind = EntryKind::Int;
            entry.IntValue = static_cast<int>(value);
        }
        else if (kind == static_cast<int>(EntryKind::String))
        {
            entry.Kind = EntryKind::String;
            if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 3)))
                entry.Text.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 3)));
        }
        else
            continue;
        entries.insert_or_assign(std::move(keyText), std::move(entry));
    }
    if (code != SQLITE_DONE) entries.clear();
    return code;
}

// A path as a file: URI, every character outside the plain ones escaped.
std::string FileUri(const fs::path& file, const char* query)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : file.string())
    {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            uri += static_cast<char>(c);
        else
        {
            uri += '%';
            uri += Hex[c >> 4];
            uri += Hex[c & 15];
        }
    }
    return uri + "?" + query;
}

// The entries of a file that cannot be opened for writing (read-only file or folder, a lock held,
// a full disk), read without changing it. Read-only first, which also sees what a killed run left
// in the log; then as an immutable file, which needs no lock and no shared-memory file at all.
bool ReadWithoutWriting(const fs::path& file, EntryMap& entries, std::string& fault)
{
    entries.clear();
    UsePooledMemory();
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return false;
    for (const char* query : {"mode=ro", "immutable=1"})
    {
        sqlite3* raw = nullptr;
        const int openCode = sqlite3_open_v2(FileUri(file, query).c_str(), &raw,
                                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        const DatabaseHandle db(raw);
        if (openCode != SQLITE_OK) continue;
        sqlite3_busy_timeout(raw, BusyTimeoutMs);
        std::string verdict;
        const int check = QuickCheck(raw, verdict);
        if (check == SQLITE_CORRUPT)
        {
            // Not ours to repair while we cannot write it; the defaults serve this session.
            fault = OneLine(verdict);
            return false;
        }
        if (check == SQLITE_OK && ReadEntries(raw, entries) == SQLITE_DONE) return true;
    }
    entries.clear();
    return false;
}

// Reads the whole file in one go: it must pass the integrity check and hold our table (created if
// missing). On failure the file is closed again before this returns, so it may be moved.
OpenResult TryOpen(const fs::path& file, EntryMap& entries)
{
    entries.clear();
    UsePooledMemory();
    auto connection = std::make_unique<Connection>();
    connection->File = file;

    sqlite3* raw = nullptr;
    const int openCode =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    connection->Db.reset(raw);
    sqlite3* db = raw;
    if (openCode != SQLITE_OK) return Failed(db, openCode);
    if (sqlite3_db_readonly(db, "main") == 1)
        return Failed(OpenOutcome::Unavailable, "the file is read-only");
    sqlite3_busy_timeout(db, BusyTimeoutMs);

    // WAL with synchronous=NORMAL: a commit is in the log file (the OS holds it) before the write
    // returns, so killing the process loses nothing; only a power cut may lose the last writes,
    // never the file. It also spares the frame an fsync per write.
    if (const int code = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        code != SQLITE_OK)
        return Failed(db, code);
    if (const int code = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        code != SQLITE_OK)
        return Failed(db, code);
    // Committed in the frame (no saving thread), the log's automatic checkpoint would fall on
    // whichever write crossed its size, in the middle of play, with a disk sync: checkpoints then
    // come from Prefs::Checkpoint, between levels. The saving thread keeps the automatic one, so
    // the log stays small however long nothing calls for one.
    if (const int code = sqlite3_exec(
            db, OnItsOwnThread ? "PRAGMA wal_autocheckpoint=1000" : "PRAGMA wal_autocheckpoint=0", nullptr,
            nullptr, nullptr);
        code != SQLITE_OK)
        return Failed(db, code);

    std::string verdict;
    if (const int code = QuickCheck(db, verdict); code == SQLITE_CORRUPT)
        return Failed(OpenOutcome::BadContent, verdict);
    else if (code != SQLITE_OK)
        return Failed(db, code);

    const char* schema = "CREATE TABLE IF NOT EXISTS prefs ("
                         "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                         "int_value INTEGER, text_value TEXT) WITHOUT ROWID";
    if (const int code = sqlite3_exec(db, schema, nullptr, nullptr, nullptr); code != SQLITE_OK)
        return Failed(db, code);

    const std::pair<const char*, Statement*> statements[] = {
        {"INSERT OR REPLACE INTO prefs (key, kind, int_value, text_value) VALUES (?1, ?2, ?3, ?4)",
         &connection->Upsert},
        {"DELETE FROM prefs WHERE key = ?1", &connection->Delete},
        {"DELETE FROM prefs", &connection->DeleteAll},
        {"BEGIN IMMEDIATE", &connection->Begin},
        {"COMMIT", &connection->Commit},
        {"ROLLBACK", &connection->Rollback},
    };
    for (const auto& [sql, statement] : statements)
        if (const int code = Prepare(db, sql, *statement); code != SQLITE_OK) return Failed(db, code);

    if (const int code = ReadEntries(db, entries); code != SQLITE_DONE) return Failed(db, code);

    OpenResult result;
    result.Opened = std::move(connection);
    return result;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix)
{
    fs::path result = file;
    result += suffix;
    return result;
}

// Renames the file to `<file>.corrupt-N` for whoever wants to salvage it. Closing normally folds
// the log into the file, but should a log or journal be left beside it, it belongs with the copy.
bool MoveAside(const fs::path& file, fs::path& movedTo)
{
    std::error_code error;
    for (int n = 1; n <= 1000; ++n)
    {
        const fs::path target = WithSuffix(file, ".corrupt-" + std::to_string(n));
        if (fs::exists(fs::symlink_status(target, error))) continue;
        fs::rename(file, target, error);
        if (error) return false;
        for (std::string_view journal : {"-wal", "-journal"})
        {
            const fs::path from = WithSuffix(file, journal);
            if (!fs::exists(fs::symlink_status(from, error))) continue;
            fs::rename(from, WithSuffix(target, journal), error);
            if (error) fs::remove(from, error);
        }
        fs::remove(WithSuffix(file, "-shm"), error);
        movedTo = target;
        return true;
    }
    return false;
}

std::string Quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

/// Changes waiting to be written: each key once, with its latest value (or its deletion), in
/// the order first changed, after a clear of the whole table when `Clear` is set. Written in one
/// transaction, a set lands whole or not at all. Slots keep their strings when the set is emptied,
/// so recording the changes of play allocates nothing once the slots have grown.
class ChangeSet
{
public:
    struct Change
    {
        std::string Key;
        bool Erased = false;
        Entry Value;
    };

    // The sets trade their slots as they are handed over (see Writer::Submit), so each starts with
    // room for what play writes between two turns of the writer, whichever set it lands in.
    ChangeSet()
    {
        constexpr std::size_t Slots = 32;
        constexpr std::size_t Text = 64;
        m_Changes.resize(Slots);
        for (Change& change : m_Changes)
        {
            change.Key.reserve(Text);
            change.Value.Text.reserve(Text);
        }
    }

    bool Empty() const { return !m_Clear && m_Count == 0; }
    bool Clears() const { return m_Clear; }
    std::size_t Count() const { return m_Count; }
    const Change& operator[](std::size_t i) const { return m_Changes[i]; }

    void Put(std::string_view key, const Entry* value)
    {
        Change& change = Slot(key);
        change.Erased = value == nullptr;
        if (value)
        {
            change.Value.Kind = value->Kind;
            change.Value.IntValue = value->IntValue;
            change.Value.Text.assign(value->Text);
        }
    }

    void Clear()
    {
        m_Count = 0;
        m_Clear = true;
    }

    /// Puts `newer`'s changes on top of these, as if they had been recorded here after them.
    void Merge(const ChangeSet& newer)
    {
        if (newer.m_Clear) Clear();
        for (std::size_t i = 0; i < newer.m_Count; ++i)
            Put(newer.m_Changes[i].Key, newer.m_Changes[i].Erased ? nullptr : &newer.m_Changes[i].Value);
    }

    void Reset()
    {
        m_Count = 0;
        m_Clear = false;
    }

    friend void swap(ChangeSet& a, ChangeSet& b) noexcept
    {
        std::swap(a.m_Changes, b.m_Changes);
        std::swap(a.m_Count, b.m_Count);
        std::swap(a.m_Clear, b.m_Clear);
    }

private:
    Change& Slot(std::string_view key)
    {
        for (std::size_t i = 0; i < m_Count; ++i)
            if (m_Changes[i].Key == key) return m_Changes[i];
        if (m_Count == m_Changes.size()) m_Changes.emplace_back();
        Change& change = m_Changes[m_Count++];
        change.Key.assign(key);
        return change;
    }

    std::vector<Change> m_Changes;
    std::size_t m_Count = 0;
    bool m_Clear = false;
};

/// Writes change sets into the database. A commit costs a write into the log file (tens of
/// microseconds, more on a busy or slow disk), so off the web it is made on a thread of its own:
/// the frame that records a change only hands it over. The browser build has no threads and
/// commits where the change is made.
class Writer
{
public:
    explicit Writer(std::unique_ptr<Connection> connection) : m_Connection(std::move(connection))
    {
        if constexpr (OnItsOwnThread) m_Thread = std::thread(&Writer::Serve, this);
    }

    ~Writer()
    {
        if constexpr (OnItsOwnThread)
        {
            {
                const std::lock_guard<std::mutex> lock(m_Lock);
                m_Stopping = true;
            }
            m_Wake.notify_all();
            m_Thread.join();
        }
    }

    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    const fs::path& File() const { return m_Connection->File; }

    /// Takes `changes` (leaving it empty) to be written after everything handed over before.
    void Submit(ChangeSet& changes)
    {
        if constexpr (!OnItsOwnThread)
        {
            m_Pending.Merge(changes);
            changes.Reset();
            return Write(false);
        }
        {
            const std::lock_guard<std::mutex> lock(m_Lock);
            if (m_Pending.Empty())
                swap(m_Pending, changes);
            else
                m_Pending.Merge(changes);
            ++m_Requested;
        }
        changes.Reset();
        m_Wake.notify_one();
    }

    /// Returns once everything handed over so far has been tried, what was refused before tried
    /// again.
    void Flush()
    {
        if constexpr (!OnItsOwnThread) return Write(false);
        std::unique_lock<std::mutex> lock(m_Lock);
        const std::uint64_t request = ++m_Requested;
        m_Wake.notify_one();
        m_Done.wait(lock, [&] { return m_Finished >= request; });
    }

    /// A checkpoint after the writes handed over so far.
    void Checkpoint()
    {
        if constexpr (!OnItsOwnThread) return Write(true);
        {
            const std::lock_guard<std::mutex> lock(m_Lock);
            m_CheckpointWanted = true;
            ++m_Requested;
        }
        m_Wake.notify_one();
    }

    /// Whether the last try left changes unwritten: then the database's reason, and which spell
    /// of failures this is (a new one begins with each failure after a success). Read on the
    /// thread that hands changes over.
    bool Failing(std::string& reason, std::uint64_t& spell)
    {
        const std::lock_guard<std::mutex> lock(m_Lock);
        if (m_Failing)
        {
            reason = m_LastError;
            spell = m_Spell;
        }
        return m_Failing;
    }

private:
    void Serve()
    {
        RunBelowTheGame();
        std::unique_lock<std::mutex> lock(m_Lock);
        for (;;)
        {
            m_Wake.wait(lock, [&] { return m_Stopping || m_Requested > m_Taken; });
            if (m_Requested == m_Taken) return; // stopping with nothing left to do
            const std::uint64_t request = m_Requested;
            m_Taken = request;
            swap(m_Pending, m_Taking);
            const bool checkpoint = std::exchange(m_CheckpointWanted, false);
            lock.unlock();
            if (m_Retained.Empty())
                swap(m_Retained, m_Taking);
            else
                m_Retained.Merge(m_Taking);
            m_Taking.Reset();
            const bool written = Commit();
            if (written && checkpoint) CheckpointNow();
            lock.lock();
            NoteTry(written);
            m_Finished = request;
            m_Done.notify_all();
        }
    }

    // The serial form of one turn of Run.
    void Write(bool checkpoint)
    {
        m_Retained.Merge(m_Pending);
        m_Pending.Reset();
        const bool written = Commit();
        NoteTry(written);
        if (written && checkpoint) CheckpointNow();
    }

    void NoteTry(bool written)
    {
        if (!written && !m_Failing) ++m_Spell;
        m_Failing = !written;
        if (!written) m_LastError = m_Error;
    }

    // Once a write fails, what it held waits in m_Retained and goes out with the next.
    bool Commit()
    {
        if (m_Retained.Empty()) return true;
        if (!Run(m_Connection->Begin.get())) return false;
        bool written = !m_Retained.Clears() || Run(m_Connection->DeleteAll.get());
        for (std::size_t i = 0; written && i < m_Retained.Count(); ++i)
            written = WriteChange(m_Retained[i]);
        if (!written || !Run(m_Connection->Commit.get()))
        {
            Run(m_Connection->Rollback.get());
            return false;
        }
        m_Retained.Reset();
        return true;
    }

    void CheckpointNow()
    {
        sqlite3_wal_checkpoint_v2(m_Connection->Db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                  nullptr);
    }

    bool WriteChange(const ChangeSet::Change& change)
    {
        if (change.Erased)
        {
            sqlite3_stmt* statement = m_Connection->Delete.get();
            BindText(statement, 1, change.Key);
            return Run(statement);
        }
        sqlite3_stmt* statement = m_Connection->Upsert.get();
        BindText(statement, 1, change.Key);
        sqlite3_bind_int(statement, 2, static_cast<int>(change.Value.Kind));
        if (change.Value.Kind == EntryKind::Int)
        {
            sqlite3_bind_int(statement, 3, change.Value.IntValue);
            sqlite3_bind_null(statement, 4);
        }
        else
        {
            sqlite3_bind_null(statement, 3);
            BindText(statement, 4, change.Value.Text);
        }
        return Run(statement);
    }

    bool Run(sqlite3_stmt* statement)
    {
        const int code = sqlite3_step(statement);
        if (code != SQLITE_DONE) m_Error = OneLine(sqlite3_errmsg(m_Connection->Db.get()));
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return code == SQLITE_DONE;
    }

    std::unique_ptr<Connection> m_Connection;
    /// Handed over and not yet taken (guarded by m_Lock on a thread of its own).
    ChangeSet m_Pending;
    /// The writer's own: what it took last, and what was refused and waits for the next try.
    ChangeSet m_Taking;
    ChangeSet m_Retained;
    std::string m_Error;

    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    /// Requests (hand-overs, flushes, checkpoints) made, taken by the writer, and finished.
    std::uint64_t m_Requested = 0;
    std::uint64_t m_Taken = 0;
    std::uint64_t m_Finished = 0;
    bool m_CheckpointWanted = false;
    bool m_Stopping = false;
    bool m_Failing = false;
    std::uint64_t m_Spell = 0;
    std::string m_LastError;
    std::thread m_Thread;
};

/// The store behind the static API. The entries in memory are the truth; the database follows them.
class Store
{
public:
    void Open(const fs::path& dataDir)
    {
        Reset();
        std::error_code error;
        fs::create_directories(dataDir, error);
        if (error)
        {
            Log::Warning("prefs: cannot create the data folder " + Quoted(dataDir) + " (" + error.message() +
                         "); settings will not be saved this session");
            return;
        }

        const fs::path file = Prefs::DatabasePath(dataDir);
        OpenResult first = TryOpen(file, m_Entries);
        if (first.Outcome == OpenOutcome::Opened)
        {
            m_Writer = std::make_unique<Writer>(std::move(first.Opened));
            return;
        }
        m_Entries.clear();
        if (first.Outcome == OpenOutcome::Unavailable) return PlayOnWithoutWriting(file, first.Reason);

        fs::path movedTo;
        if (!MoveAside(file, movedTo))
        {
            Log::Warning("prefs: " + Quoted(file) + " is unusable (" + first.Reason +
                         ") and cannot be moved aside; settings will not be saved this session");
            return;
        }
        OpenResult fresh = TryOpen(file, m_Entries);
        if (fresh.Outcome == OpenOutcome::Opened)
        {
            m_Writer = std::make_unique<Writer>(std::move(fresh.Opened));
            Log::Warning("prefs: " + Quoted(file) + " was unusable (" + first.Reason + "); moved it to " +
                         Quoted(movedTo) + " and started with default settings");
            return;
        }
        m_Entries.clear();
        Log::Warning("prefs: " + Quoted(file) + " was unusable (" + first.Reason + "); moved it to " +
                     Quoted(movedTo) + " but cannot create a new one (" + fresh.Reason +
                     "); settings will not be saved this session");
    }

    // The progress on disk is still the player's: it is read and played on from; only this
    // session's changes are lost, and that is said once.
    void PlayOnWithoutWriting(const fs::path& file, const std::string& reason)
    {
        std::string fault;
        if (ReadWithoutWriting(file, m_Entries, fault))
        {
            Log::Warning("prefs: cannot write to " + Quoted(file) + " (" + reason +
                         "); playing on from the saved values, but this session's changes will not be saved");
            return;
        }
        m_Entries.clear();
        Log::Warning("prefs: cannot open " + Quoted(file) + " (" + reason +
                     (fault.empty() ? "" : "; " + fault) + "); settings will not be saved this session");
    }

    void BeginTransaction() { ++m_TransactionDepth; }

    void EndTransaction()
    {
        if (--m_TransactionDepth > 0) return;
        HandOver();
    }

    void Reset()
    {
        if (m_Writer)
        {
            HandOver();
            Flush();
            std::string reason;
            std::uint64_t spell = 0;
            if (m_Writer->Failing(reason, spell))
                Log::Warning("prefs: closing " + Quoted(m_Writer->File()) + " with changes it refused (" +
                             reason + "); they are lost");
        }
        m_Writer.reset();
        m_Entries.clear();
        m_Changes.Reset();
        m_ReportedSpell = 0;
    }

    void Flush()
    {
        if (!m_Writer) return;
        m_Writer->Flush();
        ReportFailure();
    }

    const Entry* Find(std::string_view key) const
    {
        const auto it = m_Entries.find(key);
        return it == m_Entries.end() ? nullptr : &it->second;
    }

    void SetInt(std::string_view key, int value)
    {
        Entry& entry = Slot(key);
        entry.Kind = EntryKind::Int;
        entry.IntValue = value;
        entry.Text.clear();
        Save(key, &entry);
    }

    void SetString(std::string_view key, std::string_view value)
    {
        Entry& entry = Slot(key);
        entry.Kind = EntryKind::String;
        entry.IntValue = 0;
        entry.Text.assign(value);
        Save(key, &entry);
    }

    void DeleteKey(std::string_view key)
    {
        const auto it = m_Entries.find(key);
        if (it == m_Entries.end()) return;
        m_Entries.erase(it);
        Save(key, nullptr);
    }

    void Checkpoint()
    {
        if (m_Writer) m_Writer->Checkpoint();
    }

    void DeleteAll()
    {
        m_Entries.clear();
        if (!m_Writer) return;
        m_Changes.Clear();
        if (m_TransactionDepth == 0) HandOver();
    }

private:
    Entry& Slot(std::string_view key)
    {
        auto it = m_Entries.find(key);
        if (it == m_Entries.end()) it = m_Entries.emplace(std::string(key), Entry{}).first;
        return it->second;
    }

    void Save(std::string_view key, const Entry* value)
    {
        if (!m_Writer) return;
        m_Changes.Put(key, value);
        // Held back until the transaction ends, then handed over with the rest of it.
        if (m_TransactionDepth == 0) HandOver();
    }

    void HandOver()
    {
        if (!m_Writer || m_Changes.Empty()) return;
        m_Writer->Submit(m_Changes);
        ReportFailure();
    }

    // One line per spell of failures: a full disk would otherwise report every coin. The writer
    // keeps what was refused and tries it again with the next write.
    void ReportFailure()
    {
        std::string reason;
        std::uint64_t spell = 0;
        if (!m_Writer->Failing(reason, spell) || spell == m_ReportedSpell) return;
        m_ReportedSpell = spell;
        Log::Warning("prefs: cannot save to " + Quoted(m_Writer->File()) + " (" + reason +
                     "); keeping changes in memory and retrying with the next write");
    }

    EntryMap m_Entries;
    std::unique_ptr<Writer> m_Writer;
    /// Changes not yet handed to the writer: those of an open transaction.
    ChangeSet m_Changes;
    /// The writer's last spell of failures already reported (0: none).
    std::uint64_t m_ReportedSpell = 0;
    int m_TransactionDepth = 0;
};

Store& TheStore()
{
    static Store store;
    return store;
}

} // namespace

Prefs::Transaction::Transaction()
{
    TheStore().BeginTransaction();
}

Prefs::Transaction::~Transaction()
{
    TheStore().EndTransaction();
}

void Prefs::Open(const std::filesystem::path& dataDir)
{
    TheStore().Open(dataDir);
}

void Prefs::OpenInMemory()
{
    TheStore().Reset();
}

void Prefs::Close()
{
    TheStore().Reset();
}

int Prefs::GetInt(std::string_view key, int defaultValue)
{
    const Entry* entry = TheStore().Find(key);
    return entry && entry->Kind == EntryKind::Int ? entry->IntValue : defaultValue;
}

void Prefs::SetInt(std::string_view key, int value)
{
    TheStore().SetInt(key, value);
    char text[16];
    const auto end = std::to_chars(text, text + sizeof(text), value).ptr;
    OnWrite().Invoke(key, std::string_view(text, static_cast<std::size_t>(end - text)));
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue)
{
    const Entry* entry = TheStore().Find(key);
    return std::string(entry && entry->Kind == EntryKind::String ? std::string_view(entry->Text)
                                                                 : defaultValue);
}

void Prefs::SetString(std::string_view key, std::string_view value)
{
    TheStore().SetString(key, value);
    OnWrite().Invoke(key, value);
}

bool Prefs::HasKey(std::string_view key)
{
    return TheStore().Find(key) != nullptr;
}

void Prefs::DeleteKey(std::string_view key)
{
    TheStore().DeleteKey(key);
}

void Prefs::DeleteAll()
{
    TheStore().DeleteAll();
}

void Prefs::Checkpoint()
{
    TheStore().Checkpoint();
}

void Prefs::Flush()
{
    TheStore().Flush();
}

Event<std::string_view, std::string_view>& Prefs::OnWrite()
{
    static Event<std::string_view, std::string_view> event;
    return event;
}

std::filesystem::path Prefs::DatabasePath(const std::filesystem::path& dataDir)
{
    return dataDir / FileName;
}

} // namespace engine
