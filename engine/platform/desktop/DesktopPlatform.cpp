#include "engine/app/Platform.h"
#include "engine/audio/SdlMixerAudioDevice.h"
#include "engine/platform/desktop/CurlTransport.h"
#include "engine/platform/desktop/SdlWindow.h"
#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace engine
{

// The desktop's picks: SDL2's window, SDL_mixer, libcurl, xdg-open, SDL's clipboard and no share sheet; the
// data folder follows the XDG rules (DataFolder.cpp).

const char* Platform::Name()
{
    return "desktop";
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options)
{
    return std::make_unique<SdlWindow>(options);
}

std::unique_ptr<AudioDevice> Platform::OpenAudioDevice()
{
    return SdlMixerAudioDevice::Open();
}

std::unique_ptr<WebTransport> Platform::NetworkTransport()
{
    return std::make_unique<CurlTransport>();
}

bool Platform::OpenInBrowser(const std::string& url)
{
    // The address is one argument of the opener: no shell ever sees it.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    // xdg-open hands the address over and exits; reap it off the main thread so that it does
    // not linger as a zombie and the frame does not wait on it.
    std::thread(
        [child]
        {
            int status = 0;
            waitpid(child, &status, 0);
        })
        .detach();
    return true;
}

bool Platform::SetClipboardText(const std::string& text)
{
    // SDL's clipboard needs its video subsystem (a window); headless runs keep their own copy.
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(text.c_str()) == 0;
}

std::optional<std::string> Platform::ClipboardText()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText()) return std::nullopt;
    char* text = SDL_GetClipboardText();
    if (!text) return std::nullopt;
    std::string copy(text);
    SDL_free(text);
    return copy;
}

bool Platform::OpenShareSheet(const std::string&)
{
    return false;
}

} // namespace engine
