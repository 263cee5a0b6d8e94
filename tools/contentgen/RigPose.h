#pragma once
#include "Humanoid.h"
#include <glm/glm.hpp>

namespace contentgen
{

/// Local Euler angles (degrees: pitch x, yaw y, roll z) of a three-bone limb.
struct LimbAngles
{
    glm::vec3 Upper{0.0f};
    glm::vec3 Lower{0.0f};
    glm::vec3 End{0.0f};
};

/// Where a leg's ankle should be, in the character's root frame, and how the foot is turned.
struct FootTarget
{
    glm::vec3 Ankle{0.0f};
    /// Euler angles of the foot in the root frame: positive pitch points the toes down.
    glm::vec3 Orientation{0.0f};
    /// Bend of the toes against the foot: negative lifts them, keeping them flat when the heel rises.
    float Toes = 0.0f;
    /// Direction the knee points.
    glm::vec3 Knee{0.0f, 0.0f, 1.0f};
};

/// How a clip is authored at one instant: root motion, hips, spine chain and arms by angles, legs
/// either by ankle targets (solved with two-bone IK on the reference skeleton) or by angles.
///
/// Sign conventions (the engine's Euler rules on our axes): positive pitch tips a bone's top forward,
/// so a leg or arm with positive pitch swings back and negative pitch lifts it forward; positive yaw
/// turns the front towards +x (right); positive roll tips the top towards -x, so an arm's positive
/// roll swings its hand towards +x.
struct RigPose
{
    glm::vec3 Root{0.0f};
    float RootYaw = 0.0f;
    glm::vec3 HipsOffset{0.0f};
    glm::vec3 Hips{0.0f};
    glm::vec3 Spine{0.0f};
    glm::vec3 Chest{0.0f};
    glm::vec3 Neck{0.0f};
    glm::vec3 Head{0.0f};
    LimbAngles LeftArm;
    LimbAngles RightArm;
    /// Legs by targets when true, by `LeftLeg`/`RightLeg` angles (End = foot) otherwise.
    bool LegsByTargets = true;
    FootTarget LeftFoot;
    FootTarget RightFoot;
    LimbAngles LeftLeg;
    LimbAngles RightLeg;
    float LeftToes = 0.0f;
    float RightToes = 0.0f;

    /// The same pose reflected left to right.
    RigPose Mirrored() const;
    /// Bone rotations for the reference skeleton; `reachError`, when given, receives how far the
    /// farther ankle target lay beyond the leg's reach (0 when both were reachable).
    Pose Solve(float* reachError = nullptr) const;

    /// Calls `f(float&)` on every number, in a fixed order (keyed timelines interpolate them).
    template <class F> void ForEachNumber(F&& f);
};

template <class F> void RigPose::ForEachNumber(F&& f)
{
    auto vec = [&](glm::vec3& v)
    {
        f(v.x);
        f(v.y);
        f(v.z);
    };
    auto limb = [&](LimbAngles& l)
    {
        vec(l.Upper);
        vec(l.Lower);
        vec(l.End);
    };
    auto foot = [&](FootTarget& t)
    {
        vec(t.Ankle);
        vec(t.Orientation);
        f(t.Toes);
        vec(t.Knee);
    };
    vec(Root);
    f(RootYaw);
    vec(HipsOffset);
    vec(Hips);
    vec(Spine);
    vec(Chest);
    vec(Neck);
    vec(Head);
    limb(LeftArm);
    limb(RightArm);
    foot(LeftFoot);
    foot(RightFoot);
    limb(LeftLeg);
    limb(RightLeg);
    f(LeftToes);
    f(RightToes);
}

} // namespace contentgen
