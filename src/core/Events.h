#pragma once
#include "core/eventbus/EventKey.h"
#include <glm/vec3.hpp>
#include <string_view>

/// The game's events on the bus, each with the argument types its raises carry; the kick
/// animation's event data must use the same names.
class Events
{
public:
    /// One flag: true when the ball went in.
    static constexpr eventbus::EventKey<bool> OnGoalResult{"OnGoalResult"};
    /// One vector: the impulse just applied to the ball.
    static constexpr eventbus::EventKey<glm::vec3> OnKick{"OnKick"};
    /// No argument: the kicking foot meets the ball.
    static constexpr eventbus::EventKey<> OnAnimatorKickStart{"OnAnimatorKickStart"};
    /// No argument: the kick animation has ended.
    static constexpr eventbus::EventKey<> OnAnimatorKickComplete{"OnAnimatorKickComplete"};

    /// The events an animation clip may raise: those that carry no argument.
    static constexpr std::string_view AnimationEvents[] = {OnAnimatorKickStart.Name,
                                                           OnAnimatorKickComplete.Name};
};
