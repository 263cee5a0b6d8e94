#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

/// Opens an address in the system's browser or store application. Only http:, https: and the
/// store's market: scheme are opened; anything else (file:, javascript:, a bare word, an address
/// with control characters or spaces) is refused and logged. Windowed runs hand the address to the
/// platform (xdg-open with the address as its one argument and no shell, or a new browser tab);
/// headless runs and tests only record the address.
class OpenURL
{
public:
    /// True when the address was accepted (and handed to the opener, or recorded).
    static bool Open(std::string_view url);
    /// The scheme filter alone.
    static bool IsAllowed(std::string_view url);

    /// Every accepted address since the last ClearOpened, in order.
    static const std::vector<std::string>& Opened();
    static void ClearOpened();
    /// Whether accepted addresses go to the system's opener; the default follows the run
    /// (windowed: yes, headless or without an application: no).
    static void SetLaunchesOpener(bool launches);
};

} // namespace engine
