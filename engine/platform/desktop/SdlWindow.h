#pragma once
#include "engine/app/Window.h"

struct SDL_Window;

namespace engine
{

class SdlInputSource;

/// The desktop's window: SDL2 with an OpenGL 3.3 core or OpenGL ES 3.0 context, or SDL's offscreen
/// driver with EGL when there is no display.
class SdlWindow final : public Window
{
public:
    explicit SdlWindow(const WindowOptions& options);
    ~SdlWindow() override;

    glm::ivec2 DrawableSize() const override;
    /// Size in SDL's window units, which mouse events use (differs on high-density displays).
    glm::ivec2 WindowSize() const;
    bool SetVSync(int count) override;
    void ToggleFullscreen() override;
    void SwapBuffers() override;
    std::unique_ptr<InputSource> CreateInputSource() override;
    void PumpEvents(WindowListener& listener, bool feedInput) override;

private:
    /// Tells the input source how mouse units map to pixels.
    void UpdateInputScale();

    SDL_Window* m_Window = nullptr;
    void* m_Context = nullptr;
    /// Owned by Input once made; only touched while the application says it is still in use.
    SdlInputSource* m_Input = nullptr;
};

} // namespace engine
