#pragma once
#include "engine/input/Key.h"
#include <cstdint>
#include <glm/vec2.hpp>

namespace engine
{

/// One entry of a scripted input timeline. Positions are fractions of the screen with the origin
/// at the top-left, as in the --input file, so a timeline plays the same at any screen size.
struct TimelineEvent
{
    enum class Action : std::uint8_t
    {
        PointerDown,
        PointerMove,
        PointerUp,
        Key,
    };

    /// Seconds since the run began, on the real clock that goes on while the game is paused (an
    /// ad); the event applies at the first frame whose time is at least this.
    double Time = 0.0;
    Action Kind = Action::PointerMove;
    glm::vec2 Position{0.0f};
    /// False for a release that stays where the pointer is.
    bool HasPosition = false;
    Key KeyCode = Key::None;
    bool Down = false;

    static TimelineEvent PointerDown(double time, glm::vec2 position)
    {
        return {time, Action::PointerDown, position, true, Key::None, true};
    }
    static TimelineEvent PointerMove(double time, glm::vec2 position)
    {
        return {time, Action::PointerMove, position, true, Key::None, false};
    }
    static TimelineEvent PointerUp(double time)
    {
        return {time, Action::PointerUp, {}, false, Key::None, false};
    }
    static TimelineEvent ForKey(double time, Key key, bool down)
    {
        return {time, Action::Key, {}, false, key, down};
    }
};

} // namespace engine
