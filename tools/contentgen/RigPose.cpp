/*
 * Turns an authored pose into bone rotations and reflects poses left to right. Solving converts
 * the torso and arm angles directly, then either does the same for the legs or finds each hip
 * joint from the hips rotation and runs two-bone IK towards the ankle target. The IK works in the
 * root frame and makes its results relative to the parent bone at the end, so root motion plays no
 * part in it.
 */
#include "RigPose.h"
#include "engine/core/MathUtil.h"
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace contentgen
{

namespace
{
// Reflection across x = 0 keeps turns about x and reverses those about y and z: (10, 20, 30)
// becomes (10, -20, -30).
glm::vec3 MirrorAngles(const glm::vec3& euler)
{
    return {euler.x, -euler.y, -euler.z};
}
glm::vec3 MirrorPoint(const glm::vec3& p)
{
    return {-p.x, p.y, p.z};
}

LimbAngles MirrorLimb(const LimbAngles& l)
{
    return {MirrorAngles(l.Upper), MirrorAngles(l.Lower), MirrorAngles(l.End)};
}

FootTarget MirrorFoot(const FootTarget& t)
{
    // The copy carries Toes over unchanged, since a pure pitch is the same on both sides.
    FootTarget m = t;
    m.Ankle = MirrorPoint(t.Ankle);
    m.Orientation = MirrorAngles(t.Orientation);
    m.Knee = MirrorPoint(t.Knee);
    return m;
}

/// Rotation whose columns are the given frame axes.
glm::quat FromAxes(const glm::vec3& x, const glm::vec3& y, const glm::vec3& z)
{
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

struct LegSolution
{
    glm::quat Upper;
    glm::quat Lower;
    glm::quat Foot;
    glm::quat Toes;
    float ReachError = 0.0f;
};

/// Two-bone IK in the root frame: the thigh's local -y points at the knee, its local z towards the
/// knee direction, so the knee bends about the thigh's x axis like the authored leg angles do.
LegSolution SolveLeg(const glm::vec3& hipJoint, const glm::quat& hipsRotation, const FootTarget& target,
                     float upperLength, float lowerLength)
{
    glm::vec3 toTarget = target.Ankle - hipJoint;
    float distance = glm::length(toTarget);
    // Stopping just short of the full length keeps a slight bend, so the knee still has a
    // direction when the target is out of reach.
    const float maxReach = (upperLength + lowerLength) * 0.9995f;
    // The small margin keeps the distance above zero for bones of equal length, because the code
    // below divides by it.
    const float minReach = std::abs(upperLength - lowerLength) + 1e-3f;
    const glm::vec3 along = distance > 1e-6f ? toTarget / distance : glm::vec3(0.0f, -1.0f, 0.0f);
    const float clamped = std::clamp(distance, minReach, maxReach);
    // A target too close to the hip counts as an error, just like one too far away.
    const float reachError = std::abs(distance - clamped);
    distance = clamped;

    // Only the part of the knee direction at right angles to the hip-ankle line can steer the
    // bend. If nothing is left of it, forward takes its place, flattened the same way.
    glm::vec3 knee = target.Knee - along * glm::dot(target.Knee, along);
    if (glm::length(knee) < 1e-5f) knee = glm::vec3(0.0f, 0.0f, 1.0f) - along * along.z;
    knee = glm::normalize(knee);

    // Distance along the hip-ankle line to the knee's foot point, and the knee's offset from it.
    const float a =
        (upperLength * upperLength - lowerLength * lowerLength + distance * distance) / (2.0f * distance);
    // With both bones 0.5 long and a distance of 0.8, a is 0.4 and h is 0.3. The max stops
    // rounding from putting a negative number under the root.
    const float h = std::sqrt(std::max(0.0f, upperLength * upperLength - a * a));
    const glm::vec3 kneePoint = hipJoint + along * a + knee * h;
    const glm::vec3 ankle = hipJoint + along * distance;

    const glm::vec3 thighDown = glm::normalize(kneePoint - hipJoint);
    const glm::vec3 thighY = -thighDown;
    // The knee direction was square to the hip-ankle line, not to the thigh, so it is straightened
    // again to give FromAxes perpendicular axes.
    glm::vec3 thighZ = knee - thighDown * glm::dot(knee, thighDown);
    thighZ = glm::normalize(thighZ);
    const glm::vec3 thighX = glm::cross(thighY, thighZ);
    const glm::quat thighWorld = FromAxes(thighX, thighY, thighZ);

    const glm::vec3 shinDown = glm::normalize(ankle - kneePoint);
    const float cosBend = std::clamp(glm::dot(thighDown, shinDown), -1.0f, 1.0f);
    // The angle between the two bones is zero for a straight leg; in the 0.5, 0.5, 0.8 case the
    // cosine is 0.28, a bend of about 74 degrees.
    const float bend = std::acos(cosBend);
    const glm::quat lower = glm::angleAxis(bend, glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::quat shinWorld = thighWorld * lower;
    const glm::quat footWorld = engine::math::Euler(target.Orientation);

    LegSolution solution;
    // Removing the hips rotation leaves the thigh relative to its parent; the foot below is freed
    // from the shin in the same way, so it keeps its root-frame orientation however the leg bends.
    solution.Upper = glm::normalize(glm::inverse(hipsRotation) * thighWorld);
    solution.Lower = lower;
    solution.Foot = glm::normalize(glm::inverse(shinWorld) * footWorld);
    solution.Toes = engine::math::Euler(target.Toes, 0.0f, 0.0f);
    solution.ReachError = reachError;
    return solution;
}
} // namespace

RigPose RigPose::Mirrored() const
{
    RigPose m = *this;
    m.Root = MirrorPoint(Root);
    m.RootYaw = -RootYaw;
    m.HipsOffset = MirrorPoint(HipsOffset);
    m.Hips = MirrorAngles(Hips);
    m.Spine = MirrorAngles(Spine);
    m.Chest = MirrorAngles(Chest);
    m.Neck = MirrorAngles(Neck);
    m.Head = MirrorAngles(Head);
    // Limbs change sides as well as being reflected. They read from this pose, not from m, so the
    // first assignment cannot spoil the second.
    m.LeftArm = MirrorLimb(RightArm);
    m.RightArm = MirrorLimb(LeftArm);
    m.LeftFoot = MirrorFoot(RightFoot);
    m.RightFoot = MirrorFoot(LeftFoot);
    m.LeftLeg = MirrorLimb(RightLeg);
    m.RightLeg = MirrorLimb(LeftLeg);
    m.LeftToes = RightToes;
    m.RightToes = LeftToes;
    return m;
}

Pose RigPose::Solve(float* reachError) const
{
    using engine::math::Euler;
    const Proportions& p = ReferenceProportions();
    const RestOffsets rest = MakeRestOffsets(p);

    Pose pose;
    pose.RootPosition = Root;
    pose.RootRotation = Euler(0.0f, RootYaw, 0.0f);
    pose.HipsPosition = rest[Index(Bone::Hips)] + HipsOffset;
    auto set = [&](Bone bone, const glm::vec3& euler) { pose.Rotations[Index(bone)] = Euler(euler); };
    set(Bone::Hips, Hips);
    set(Bone::Spine, Spine);
    set(Bone::Chest, Chest);
    set(Bone::Neck, Neck);
    set(Bone::Head, Head);
    set(Bone::LeftUpperArm, LeftArm.Upper);
    set(Bone::LeftLowerArm, LeftArm.Lower);
    set(Bone::LeftHand, LeftArm.End);
    set(Bone::RightUpperArm, RightArm.Upper);
    set(Bone::RightLowerArm, RightArm.Lower);
    set(Bone::RightHand, RightArm.End);
    // Cleared before the early return, so legs posed by angles report zero.
    if (reachError) *reachError = 0.0f;

    if (!LegsByTargets)
    {
        set(Bone::LeftUpperLeg, LeftLeg.Upper);
        set(Bone::LeftLowerLeg, LeftLeg.Lower);
        set(Bone::LeftFoot, LeftLeg.End);
        set(Bone::LeftToes, {LeftToes, 0.0f, 0.0f});
        set(Bone::RightUpperLeg, RightLeg.Upper);
        set(Bone::RightLowerLeg, RightLeg.Lower);
        set(Bone::RightFoot, RightLeg.End);
        set(Bone::RightToes, {RightToes, 0.0f, 0.0f});
        return pose;
    }

    // Read after the Hips rotation is set above; the hip joints swing with it.
    const glm::quat hipsRotation = pose.Rotations[Index(Bone::Hips)];
    auto solve = [&](Bone upper, Bone lower, Bone foot, Bone toes, const FootTarget& target)
    {
        const glm::vec3 hipJoint = pose.HipsPosition + hipsRotation * rest[Index(upper)];
        const LegSolution s = SolveLeg(hipJoint, hipsRotation, target, p.UpperLeg, p.LowerLeg);
        pose.Rotations[Index(upper)] = s.Upper;
        pose.Rotations[Index(lower)] = s.Lower;
        pose.Rotations[Index(foot)] = s.Foot;
        pose.Rotations[Index(toes)] = s.Toes;
        if (reachError) *reachError = std::max(*reachError, s.ReachError);
    };
    solve(Bone::LeftUpperLeg, Bone::LeftLowerLeg, Bone::LeftFoot, Bone::LeftToes, LeftFoot);
    solve(Bone::RightUpperLeg, Bone::RightLowerLeg, Bone::RightFoot, Bone::RightToes, RightFoot);
    return pose;
}

} // namespace contentgen
