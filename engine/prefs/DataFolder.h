#pragma once
#include <filesystem>

namespace engine
{

/// Where the game keeps its preferences and logs when no folder is given. On the desktop:
/// `$XDG_DATA_HOME/goalrush`, or `$HOME/.local/share/goalrush` when XDG_DATA_HOME is unset, empty or
/// not absolute (the XDG rule for relative values); without a home folder, `goalrush-data` in the
/// working folder. In a browser page: `/data`, kept in the browser's IndexedDB.
std::filesystem::path DefaultDataFolder();

} // namespace engine
