#pragma once
#include "core/ShotAnswer.h"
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
    /// How the shot ended, the moment it is plain, and where the ball is: once per kick (a miss
    /// that goes in off the post is answered again, as a goal).
    static constexpr eventbus::EventKey<ShotAnswer, glm::vec3> OnShotAnswer{"OnShotAnswer"};

    /// The events an animation clip may raise: those that carry no argument.
    static constexpr std::string_view AnimationEvents[] = {OnAnimatorKickStart.Name,
                                                           OnAnimatorKickComplete.Name};
};
