#pragma once
#include <string>
#include <string_view>

namespace engine
{

/// The system clipboard (SDL's) when a video subsystem is up; a clipboard of our own otherwise,
/// so headless runs and tests read back what was copied.
class Clipboard
{
public:
    static void SetText(std::string_view text);
    static std::string GetText();
};

} // namespace engine
