#pragma once
#include <glm/vec2.hpp>

namespace engine
{

/// What a pointer handler is told about the pointer: all positions in screen pixels.
struct PointerEvent
{
    /// -1 for the mouse, a finger id (0, 1, ...) for touches.
    int PointerId = -1;
    glm::vec2 Position{0.0f};
    /// Where the press that this event belongs to began.
    glm::vec2 PressPosition{0.0f};
    /// Movement since the pointer's previous event.
    glm::vec2 Delta{0.0f};
};

} // namespace engine
