#include "engine/prefs/Prefs.h"
#include "engine/core/BlockPool.h"
#include "engine/core/Log.h"
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <system_error>
#include <vector>

namespace engine
{

namespace
{

namespace fs = std::filesystem;

constexpr std::string_view FileName = "prefs.sqlite3";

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
// back the statement and page memory the last one gave up instead of calling malloc. Set once,
// before SQLite starts; if something started it earlier, it keeps the heap.
void* PooledMalloc(int size)
{
    try
    {
        return BlockPool::Allocate(static_cast<std::size_t>(std::max(size, 0)));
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
    // Checkpoints come from Prefs::Checkpoint, between levels, not from a write in play.
    if (const int code = sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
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
            m_Connection = std::move(first.Opened);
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
            m_Connection = std::move(fresh.Opened);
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
        if (--m_TransactionDepth > 0 || !m_Connection || !HasUnsaved()) return;
        FlushUnsaved();
    }

    void Reset()
    {
        if (m_Connection && HasUnsaved())
        {
            FlushUnsaved();
            if (HasUnsaved())
                Log::Warning("prefs: closing " + Quoted(m_Connection->File) + " with changes it refused (" +
                             m_LastError + "); they are lost");
        }
        m_Connection.reset();
        m_Entries.clear();
        m_UnsavedCount = 0;
        m_ClearUnsaved = false;
        m_Failing = false;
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
        Save(key);
    }

    void SetString(std::string_view key, std::string_view value)
    {
        Entry& entry = Slot(key);
        entry.Kind = EntryKind::String;
        entry.IntValue = 0;
        entry.Text.assign(value);
        Save(key);
    }

    void DeleteKey(std::string_view key)
    {
        const auto it = m_Entries.find(key);
        if (it == m_Entries.end()) return;
        m_Entries.erase(it);
        Save(key);
    }

    void Checkpoint()
    {
        if (m_Connection && m_Connection->Db)
            sqlite3_wal_checkpoint_v2(m_Connection->Db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                      nullptr);
    }

    void DeleteAll()
    {
        m_Entries.clear();
        m_UnsavedCount = 0;
        if (!m_Connection) return;
        m_ClearUnsaved = true;
        FlushUnsaved();
    }

private:
    Entry& Slot(std::string_view key)
    {
        auto it = m_Entries.find(key);
        if (it == m_Entries.end()) it = m_Entries.emplace(std::string(key), Entry{}).first;
        return it->second;
    }

    bool HasUnsaved() const { return m_ClearUnsaved || m_UnsavedCount > 0; }

    // Once a write fails, every later one joins the queue, and the next write tries them all
    // again, each as the key's current value in memory.
    void Save(std::string_view key)
    {
        if (!m_Connection) return;
        if (m_TransactionDepth > 0)
        {
            // Held back until the transaction ends, then written with the rest of it.
            AddUnsaved(key);
            return;
        }
        if (HasUnsaved())
        {
            AddUnsaved(key);
            FlushUnsaved();
            return;
        }
        if (!WriteKey(key))
        {
            AddUnsaved(key);
            ReportFailure();
            return;
        }
        m_Failing = false;
    }

    // Everything waiting goes out in one transaction, so the file holds all of it or none: the
    // writes of a Prefs::Transaction, or those refused earlier, never reach it one by one.
    void FlushUnsaved()
    {
        if (!Run(m_Connection->Begin.get())) return ReportFailure();
        bool written = true;
        if (m_ClearUnsaved)
        {
            written = Run(m_Connection->DeleteAll.get());
            // The file is emptied: everything set since the failed clear has to go out again.
            for (auto it = m_Entries.begin(); written && it != m_Entries.end(); ++it)
                written = WriteKey(it->first);
        }
        for (std::size_t i = 0; written && i < m_UnsavedCount; ++i)
            written = WriteKey(m_Unsaved[i]);
        if (!written || !Run(m_Connection->Commit.get()))
        {
            Run(m_Connection->Rollback.get());
            return ReportFailure();
        }
        m_ClearUnsaved = false;
        m_UnsavedCount = 0;
        m_Failing = false;
    }

    // Notes `key` as waiting to be written, once. The slots keep their strings for the next
    // transaction, so grouping writes in play allocates nothing.
    void AddUnsaved(std::string_view key)
    {
        for (std::size_t i = 0; i < m_UnsavedCount; ++i)
            if (m_Unsaved[i] == key) return;
        if (m_UnsavedCount < m_Unsaved.size())
            m_Unsaved[m_UnsavedCount].assign(key);
        else
            m_Unsaved.emplace_back(key);
        ++m_UnsavedCount;
    }

    // Brings the key's row in line with memory: the entry's value, or no row when it is gone.
    bool WriteKey(std::string_view key)
    {
        const Entry* entry = Find(key);
        if (!entry)
        {
            sqlite3_stmt* statement = m_Connection->Delete.get();
            BindText(statement, 1, key);
            return Run(statement);
        }
        sqlite3_stmt* statement = m_Connection->Upsert.get();
        BindText(statement, 1, key);
        sqlite3_bind_int(statement, 2, static_cast<int>(entry->Kind));
        if (entry->Kind == EntryKind::Int)
        {
            sqlite3_bind_int(statement, 3, entry->IntValue);
            sqlite3_bind_null(statement, 4);
        }
        else
        {
            sqlite3_bind_null(statement, 3);
            BindText(statement, 4, entry->Text);
        }
        return Run(statement);
    }

    bool Run(sqlite3_stmt* statement)
    {
        const int code = sqlite3_step(statement);
        if (code != SQLITE_DONE) m_LastError = OneLine(sqlite3_errmsg(m_Connection->Db.get()));
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return code == SQLITE_DONE;
    }

    // One line per spell of failures: a full disk would otherwise report every coin.
    void ReportFailure()
    {
        if (m_Failing) return;
        m_Failing = true;
        Log::Warning("prefs: cannot save to " + Quoted(m_Connection->File) + " (" + m_LastError +
                     "); keeping changes in memory and retrying with the next write");
    }

    EntryMap m_Entries;
    std::unique_ptr<Connection> m_Connection;
    /// Keys waiting to be written: the first m_UnsavedCount of these.
    std::vector<std::string> m_Unsaved;
    std::size_t m_UnsavedCount = 0;
    bool m_ClearUnsaved = false;
    bool m_Failing = false;
    int m_TransactionDepth = 0;
    std::string m_LastError;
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
