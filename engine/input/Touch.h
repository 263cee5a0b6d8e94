#pragma once
#include <glm/vec2.hpp>

namespace engine
{

/// Where a finger is in its life, as seen in one frame.
enum class TouchPhase
{
    Began,      ///< touched down this frame
    Moved,      ///< moved since the last frame
    Stationary, ///< down, and did not move since the last frame
    Ended,      ///< lifted this frame; the touch is gone next frame
    Canceled,   ///< taken away by the system (focus lost); gone next frame
};

/// One finger on the screen during the current frame.
struct Touch
{
    /// 0 for the first finger down, then the lowest free number; stable while the finger stays down.
    int FingerId = -1;
    TouchPhase Phase = TouchPhase::Canceled;
    /// Pixels, origin bottom-left (see Screen).
    glm::vec2 Position{0.0f};
    /// Movement in pixels since the last frame; zero on the frame the finger touched down.
    glm::vec2 DeltaPosition{0.0f};
};

} // namespace engine
