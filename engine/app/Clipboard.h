#pragma once
#include <string>
#include <string_view>

namespace engine
{

/// The system clipboard (SDL's on the desktop when a video subsystem is up, the browser's in a page)
/// beside a copy of our own, so headless runs and tests read back what was copied (a page cannot
/// read the browser's clipboard without asking the player).
class Clipboard
{
public:
    static void SetText(std::string_view text);
    static std::string GetText();
};

} // namespace engine
