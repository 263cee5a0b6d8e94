#pragma once
#include <glm/vec2.hpp>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine
{

/// How to open the game's window.
struct WindowOptions
{
    std::string Title = "goalrush";
    /// Portrait, like the phones the game is made for.
    int Width = 540;
    int Height = 960;
    /// An OpenGL ES 3.0 context instead of desktop OpenGL 3.3 core.
    bool Gles = false;
    /// No display: SDL's offscreen video driver with an EGL context (screenshots, tests).
    bool Offscreen = false;
    /// 0 off, 1 wait for every vertical blank.
    int VSyncCount = 1;
};

/// An SDL2 window with its GL context, current on the calling thread while the window lives.
class Window
{
public:
    /// Opens the window; throws std::runtime_error with SDL's reason when it or its context fails.
    static std::unique_ptr<Window> Open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool IsGles() const { return m_Gles; }
    bool IsOffscreen() const { return m_Offscreen; }
    /// Size of the GL drawable in pixels (the screen's size).
    glm::ivec2 DrawableSize() const;
    /// Size in SDL's window units, which mouse events use (differs on high-density displays).
    glm::ivec2 WindowSize() const;
    /// Asks for vertical sync on (1) or off (0); false when the driver refuses.
    bool SetVSync(int count);
    int VSyncCount() const { return m_VSyncCount; }
    /// Desktop fullscreen on and off (F11).
    void ToggleFullscreen();
    bool IsFullscreen() const { return m_Fullscreen; }
    void SwapBuffers();
    SDL_Window* Handle() const { return m_Window; }

private:
    Window() = default;

    SDL_Window* m_Window = nullptr;
    void* m_Context = nullptr;
    bool m_Gles = false;
    bool m_Offscreen = false;
    bool m_Fullscreen = false;
    int m_VSyncCount = -1;
};

} // namespace engine
