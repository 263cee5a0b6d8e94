/*
 * Puts the game's data in the folder BrowserStorage mounts and persists.
 */
#include "engine/prefs/DataFolder.h"
#include "engine/platform/web/BrowserStorage.h"

namespace engine
{

std::filesystem::path DefaultDataFolder()
{
    return BrowserStorage::Folder;
}

} // namespace engine
