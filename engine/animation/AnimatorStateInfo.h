#pragma once
#include <string_view>

namespace engine
{

/// What a state behaviour is told about the state it is attached to.
struct AnimatorStateInfo
{
    std::string_view Name;
    /// Animator::StringToHash(Name).
    int NameHash = 0;
    /// Passes of the state's motion so far: 0.5 is half-way through the first pass, 1.5 half-way
    /// through the second.
    float NormalizedTime = 0.0f;
    /// Seconds one pass of the motion takes at the state's speed.
    float Length = 0.0f;
};

} // namespace engine
