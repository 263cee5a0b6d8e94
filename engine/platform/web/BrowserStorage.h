#pragma once

namespace engine
{

/// The page's data folder (DefaultDataFolder): a folder in memory whose files are kept in the
/// browser's IndexedDB (Emscripten's IDBFS), so progress, coins and purchases survive a reload and a
/// closed tab. It is filled from IndexedDB before the game starts and written back after every frame
/// that changed a file, in the frame's own turn of the page's event loop.
class BrowserStorage
{
public:
    static constexpr const char* Folder = "/data";

    /// Mounts the folder and reads what was saved; `opened` follows on a later turn of the event loop
    /// with false when the browser keeps nothing (the game then runs without saving).
    static void Open(void (*opened)(bool kept));
    /// Writes the files changed since the last call, in one committed transaction.
    static void Persist();
};

} // namespace engine
