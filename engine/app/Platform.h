#pragma once
#include <memory>
#include <optional>
#include <string>

namespace engine
{

class AudioDevice;
class WebTransport;

/// The services that differ between the desktop program and the browser page. Each folder under
/// engine/platform implements them in its factory file (DesktopPlatform.cpp, WebPlatform.cpp),
/// which also picks the window (Window::Open) and the data folder (DefaultDataFolder); the build
/// compiles one folder. Engine classes reach the system only through here, so the game never knows
/// which platform runs it.
class Platform
{
public:
    /// "desktop" or "web".
    static const char* Name();
    /// The sound output outside headless runs: SDL_mixer on both (in a browser SDL plays through Web
    /// Audio); null, with a warning, when there is none.
    static std::unique_ptr<AudioDevice> OpenAudioDevice();
    /// How WebClient reaches the network outside headless runs: libcurl, or the browser's fetch.
    static std::unique_ptr<WebTransport> NetworkTransport();
    /// Hands an address OpenURL has checked to the system's opener (xdg-open, with the address as its
    /// one argument and no shell), or to a new browser tab (never as script); false when it refused.
    static bool OpenInBrowser(const std::string& url);
    /// Puts text on the system clipboard; false when there is none to reach.
    static bool SetClipboardText(const std::string& text);
    /// The system clipboard's text, when it can be read at once.
    static std::optional<std::string> ClipboardText();
    /// Offers text to the system's share sheet (the browser's Web Share API); false where there is
    /// none, and the caller copies the text instead.
    static bool OpenShareSheet(const std::string& text);
};

} // namespace engine
