#pragma once
#include "engine/app/Window.h"
#include "engine/platform/web/BrowserEvent.h"
#include <vector>

namespace engine
{

class WebInputSource;

/// The page's canvas with a WebGL 2 context (OpenGL ES 3.0 to the renderer). The canvas fills the
/// page; every frame its drawing buffer is matched to its CSS size times the device pixel ratio, so
/// it follows the window, a phone turned round and a change of zoom. The page's touch, mouse, key
/// and focus events are kept as they come and handed over when the application pumps.
class CanvasWindow final : public Window
{
public:
    explicit CanvasWindow(const WindowOptions& options);
    ~CanvasWindow() override;

    glm::ivec2 DrawableSize() const override { return m_Drawable; }
    /// The browser paces frames itself (one per display refresh): always on.
    bool SetVSync(int count) override;
    void ToggleFullscreen() override;
    /// The browser shows the frame when the animation-frame callback returns.
    void SwapBuffers() override {}
    std::unique_ptr<InputSource> CreateInputSource() override;
    void PumpEvents(WindowListener& listener, bool feedInput) override;

    /// Called by the page's event handlers.
    void Keep(const BrowserEvent& event) { m_Events.push_back(event); }

private:
    /// Resizes the drawing buffer when the canvas's CSS size or the pixel ratio changed; true then.
    bool FitToPage();

    int m_Context = 0;
    glm::ivec2 m_Drawable{0};
    double m_CssWidth = 0.0;
    double m_CssHeight = 0.0;
    bool m_Focused = true;
    std::vector<BrowserEvent> m_Events;
    std::vector<BrowserEvent> m_Pumping;
    /// Owned by Input once made; only touched while the application says it is still in use.
    WebInputSource* m_Input = nullptr;
};

} // namespace engine
