#pragma once
#include <glm/vec2.hpp>
#include <memory>
#include <string>

namespace engine
{

class InputSource;

/// How to open the game's window.
struct WindowOptions
{
    std::string Title = "goalrush";
    /// Portrait, like the phones the game is made for. A browser page takes the size of its tab.
    int Width = 540;
    int Height = 960;
    /// An OpenGL ES 3.0 context instead of desktop OpenGL 3.3 core (a browser always gives ES 3.0).
    bool Gles = false;
    /// No display: SDL's offscreen video driver with an EGL context (screenshots, tests).
    bool Offscreen = false;
    /// 0 off, 1 wait for every vertical blank.
    int VSyncCount = 1;
};

/// What a window reports while the application pumps its events, in the order they happened.
class WindowListener
{
public:
    virtual ~WindowListener() = default;
    /// The player closed the window.
    virtual void OnQuit() = 0;
    /// The drawable area changed size (pixels).
    virtual void OnResized(glm::ivec2 drawable) = 0;
    virtual void OnFocus(bool focused) = 0;
    /// Escape or the phone's back button, while the window's input is not fed (the input carries
    /// them as keys otherwise).
    virtual void OnBack() = 0;
};

/// The game's window with its GL context, current on the calling thread while the window lives:
/// an SDL2 window on the desktop, the page's canvas with WebGL 2 in a browser. Each platform folder
/// under engine/platform implements it; the build picks one.
class Window
{
public:
    /// Opens the window; throws std::runtime_error with the platform's reason when it or its
    /// context fails.
    static std::unique_ptr<Window> Open(const WindowOptions& options);
    virtual ~Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool IsGles() const { return m_Gles; }
    bool IsOffscreen() const { return m_Offscreen; }
    /// Size of the GL drawable in pixels (the screen's size).
    virtual glm::ivec2 DrawableSize() const = 0;
    /// Asks for vertical sync on (1) or off (0); false when the driver refuses.
    virtual bool SetVSync(int count) = 0;
    int VSyncCount() const { return m_VSyncCount; }
    /// Full screen on and off (F11).
    virtual void ToggleFullscreen() = 0;
    bool IsFullscreen() const { return m_Fullscreen; }
    virtual void SwapBuffers() = 0;

    /// The source of this window's mouse, touches and keys (screen pixels, origin bottom-left).
    /// The window feeds it while pumping, as long as the application says it is still in use.
    virtual std::unique_ptr<InputSource> CreateInputSource() = 0;
    /// Handles everything that happened since the last call: window changes go to `listener`,
    /// input to the source made by CreateInputSource when `feedInput` is set.
    virtual void PumpEvents(WindowListener& listener, bool feedInput) = 0;

protected:
    Window() = default;

    bool m_Gles = false;
    bool m_Offscreen = false;
    bool m_Fullscreen = false;
    int m_VSyncCount = -1;
};

} // namespace engine
