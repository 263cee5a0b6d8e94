#pragma once
#include <string_view>

namespace engine
{

/// The system's own way of sharing a text with other apps (a browser's share sheet). The desktop
/// has none: callers copy the text to the clipboard instead.
class ShareSheet
{
public:
    /// True when a share sheet was offered the text.
    static bool Open(std::string_view text);
};

} // namespace engine
