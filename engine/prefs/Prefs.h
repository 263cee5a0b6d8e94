#pragma once
#include "engine/core/Event.h"
#include <filesystem>
#include <string>
#include <string_view>

namespace engine
{

/// The process-wide preferences store: integer and string entries under text keys, kept in
/// `prefs.sqlite3` inside the data folder. Reads are served from memory and see every write at
/// once. A write is handed to a writer thread, which commits it to the file's log microseconds
/// later (a commit costs more than a whole frame); the writes are committed in the order made,
/// and `Close` (and `Flush`) wait until everything handed over is on disk. A process killed
/// outright can lose only the writes of the last moment, never a part of a transaction, never the
/// file. The browser build has no threads and commits each write before it returns.
///
/// The store never fails loudly: a file that is not a usable database is moved aside and
/// replaced, a file that cannot be written (read-only, locked, a full disk) is read as it is and
/// the session plays on from its values in memory, and a write that cannot reach the disk keeps
/// its value in memory (and is retried with the next write). Each such problem is reported with
/// one warning line (a refused write at the next call to the store after the writer tried it).
/// Main thread only.
class Prefs
{
public:
    /// While one is alive, writes change memory at once but reach the file only when the
    /// outermost one ends, all in one transaction: a process killed at any moment leaves every
    /// one of them on disk or none. Writes that belong together (a coin and the level it pays
    /// for) are made inside one.
    class Transaction
    {
    public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
    };

    /// Opens or creates `dataDir/prefs.sqlite3` (creating `dataDir` if needed) and loads its
    /// entries, replacing whatever the store held.
    static void Open(const std::filesystem::path& dataDir);

    /// An empty store that is never saved; the state before any `Open`.
    static void OpenInMemory();

    /// Closes the file and returns to an empty in-memory store.
    static void Close();

    /// `defaultValue` when the key is missing or holds a string.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);

    /// `defaultValue` when the key is missing or holds an integer.
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    /// Raised after each `SetInt`/`SetString` with the key and the value as text (an integer in
    /// decimal). Raised even when the disk refused the write: the session sees the new value.
    static Event<std::string_view, std::string_view>& OnWrite();

    /// Moves what the write-ahead log holds into the file, after the writes made so far. The
    /// writer thread also does it by itself as the log grows; where writes are committed in the
    /// frame (the browser build) the log's automatic checkpoint is off, as it would fall on
    /// whichever write crossed its size, in the middle of play, with a disk sync. Callers run this
    /// where a pause does not show (a level being spawned); closing the file does it too. Does
    /// nothing for the in-memory store.
    static void Checkpoint();

    /// Returns once every write made so far has been tried on the file (what it refused before,
    /// tried again), reporting a refusal. For moments the process may end without `Close`: the
    /// app going to the background, a test reading the file.
    static void Flush();

    /// The file `Open` uses inside a data folder.
    static std::filesystem::path DatabasePath(const std::filesystem::path& dataDir);
};

} // namespace engine
