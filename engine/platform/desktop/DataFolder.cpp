/*
 * Picks the per-user data folder: XDG_DATA_HOME first, then .local/share under the home folder,
 * then a name relative to the working directory. It only builds the path and creates nothing on
 * disk.
 */
#include "engine/prefs/DataFolder.h"
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace engine
{

namespace
{

constexpr const char* AppFolder = "goalrush";

std::filesystem::path AbsoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value) return {};
    std::filesystem::path path(value);
    // A relative value counts as unset, as the XDG rules ask, so the caller moves on to its next
    // choice.
    return path.is_absolute() ? path : std::filesystem::path{};
}

std::filesystem::path HomeFolder()
{
    std::filesystem::path home = AbsoluteFromEnvironment("HOME");
    if (!home.empty()) return home;
    // Services started without a login environment still have an entry in the password database.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return entry->pw_dir;
    return {};
}

} // namespace

std::filesystem::path DefaultDataFolder()
{
    if (std::filesystem::path xdg = AbsoluteFromEnvironment("XDG_DATA_HOME"); !xdg.empty())
        return xdg / AppFolder;
    if (std::filesystem::path home = HomeFolder(); !home.empty())
        return home / ".local" / "share" / AppFolder;
    return "goalrush-data";
}

} // namespace engine
