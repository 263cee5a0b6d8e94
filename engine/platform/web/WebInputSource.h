#pragma once
#include "engine/input/FingerSlots.h"
#include "engine/input/InputSource.h"
#include "engine/platform/web/BrowserEvent.h"
#include <vector>

namespace engine
{

/// Touches, the mouse and the keyboard of a browser page. The canvas window keeps the page's events
/// and hands each one to Feed at the start of the frame; this source turns them into screen-space
/// events (pixels, origin bottom-left), scaled from CSS pixels by the device pixel ratio.
class WebInputSource final : public InputSource
{
public:
    void Feed(const BrowserEvent& event);
    /// The canvas's size in CSS pixels, which the page's positions use.
    void SetCssSize(double width, double height);

    void Collect(double time, std::vector<InputEvent>& out) override;

private:
    glm::vec2 Pixels(float x, float y) const;

    std::vector<InputEvent> m_Queue;
    FingerSlots m_Fingers;
    double m_CssWidth = 0.0;
    double m_CssHeight = 0.0;
};

} // namespace engine
