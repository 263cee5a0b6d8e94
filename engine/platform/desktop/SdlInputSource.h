#pragma once
#include "engine/input/FingerSlots.h"
#include "engine/input/InputSource.h"
#include <cstdint>
#include <vector>

union SDL_Event;

namespace engine
{

/// Mouse, touch and keyboard from SDL2. The desktop window pumps SDL's events and hands each one to
/// Feed, and this source turns the ones about input into screen-space events (pixels, origin
/// bottom-left). Works without a window, so tests feed it made-up events.
class SdlInputSource final : public InputSource
{
public:
    void Feed(const SDL_Event& event);
    /// Size of the window in the units of SDL's mouse coordinates, when they differ from the
    /// screen's pixels (high-density displays); 0 x 0 means the same. Window resize events update it.
    void SetWindowSize(int width, int height);

    void Collect(double time, std::vector<InputEvent>& out) override;

private:
    glm::vec2 MousePixels(int x, int y) const;
    glm::vec2 FingerPixels(float x, float y) const;

    std::vector<InputEvent> m_Queue;
    FingerSlots m_Fingers;
    int m_WindowWidth = 0;
    int m_WindowHeight = 0;
};

} // namespace engine
