#pragma once
#include <string_view>

/// Names of the game's events on the bus; the kick animation's event data must use the same names.
class Events
{
public:
    /// One flag: true when the ball went in.
    static constexpr std::string_view OnGoalResult = "OnGoalResult";
    /// One vector: the impulse just applied to the ball.
    static constexpr std::string_view OnKick = "OnKick";
    /// No argument: the kicking foot meets the ball.
    static constexpr std::string_view OnAnimatorKickStart = "OnAnimatorKickStart";
    /// No argument: the kick animation has ended.
    static constexpr std::string_view OnAnimatorKickComplete = "OnAnimatorKickComplete";
};
