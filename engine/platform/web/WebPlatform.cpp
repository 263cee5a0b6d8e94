#include "engine/app/Platform.h"
#include "engine/audio/SdlMixerAudioDevice.h"
#include "engine/platform/web/BrowserStorage.h"
#include "engine/platform/web/CanvasWindow.h"
#include "engine/platform/web/FetchTransport.h"
#include "engine/prefs/DataFolder.h"

// The page's side, in library.js.
extern "C"
{
    int goalrush_open_tab(const char* address);
    int goalrush_copy_text(const char* text);
    int goalrush_share_text(const char* text);
}

namespace engine
{

// The browser's picks: the page's canvas, SDL_mixer on Web Audio, fetch, a new tab, the browser's clipboard
// and share sheet, and the data folder kept in IndexedDB.

const char* Platform::Name()
{
    return "web";
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options)
{
    return std::make_unique<CanvasWindow>(options);
}

std::filesystem::path DefaultDataFolder()
{
    return BrowserStorage::Folder;
}

std::unique_ptr<AudioDevice> Platform::OpenAudioDevice()
{
    return SdlMixerAudioDevice::Open();
}

std::unique_ptr<WebTransport> Platform::NetworkTransport()
{
    return std::make_unique<FetchTransport>();
}

bool Platform::OpenInBrowser(const std::string& url)
{
    return goalrush_open_tab(url.c_str()) != 0;
}

bool Platform::SetClipboardText(const std::string& text)
{
    return goalrush_copy_text(text.c_str()) != 0;
}

std::optional<std::string> Platform::ClipboardText()
{
    // Reading the browser's clipboard needs the player's permission and an answer that comes later.
    return std::nullopt;
}

bool Platform::OpenShareSheet(const std::string& text)
{
    return goalrush_share_text(text.c_str()) != 0;
}

} // namespace engine
