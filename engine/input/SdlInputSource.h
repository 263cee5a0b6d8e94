#pragma once
#include "engine/input/InputSource.h"
#include <cstdint>
#include <vector>

union SDL_Event;

namespace engine
{

/// Mouse, touch and keyboard from SDL2. The application owns the window and pumps SDL's events;
/// it hands each one to Feed, and this source turns the ones about input into screen-space events
/// (pixels, origin bottom-left). Works without a window, so tests feed it made-up events.
class SdlInputSource final : public InputSource
{
public:
    void Feed(const SDL_Event& event);
    /// Size of the window in the units of SDL's mouse coordinates, when they differ from the
    /// screen's pixels (high-density displays); 0 x 0 means the same. Window resize events update it.
    void SetWindowSize(int width, int height);

    void Collect(double time, std::vector<InputEvent>& out) override;

private:
    /// SDL names fingers with large arbitrary ids; the game sees 0 for the first finger down,
    /// then the lowest free number.
    struct Finger
    {
        std::int64_t Device;
        std::int64_t Id;
        int Index;
    };

    glm::vec2 MousePixels(int x, int y) const;
    glm::vec2 FingerPixels(float x, float y) const;
    int FingerDown(std::int64_t device, std::int64_t id);
    int FindFinger(std::int64_t device, std::int64_t id) const;
    void FingerUp(std::int64_t device, std::int64_t id);

    std::vector<InputEvent> m_Queue;
    std::vector<Finger> m_Fingers;
    int m_WindowWidth = 0;
    int m_WindowHeight = 0;
};

} // namespace engine
