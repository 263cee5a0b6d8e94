/*
 * Defines the bone hierarchy and turns body proportions and poses into joint transforms. The name,
 * parent and mirror lookups read one table, MakeRestOffsets lays out a skeleton from its
 * measurements, and ForwardKinematics combines those offsets with a pose. All of them address
 * bones through Index, so the table, the offsets and the rotations share one order.
 */
#include "Humanoid.h"
#include <glm/gtc/matrix_transform.hpp>

namespace contentgen
{

namespace
{
struct BoneInfo
{
    std::string_view Name;
    Bone Parent;
    Bone Mirror;
};

// Rows must follow the numeric order of the Bone enum, since lookups index by its value. Each
// parent also stands before its children, which ForwardKinematics relies on.
constexpr std::array<BoneInfo, BoneCount> Bones = {{
    {"Hips", Bone::Hips, Bone::Hips},
    {"Spine", Bone::Hips, Bone::Spine},
    {"Chest", Bone::Spine, Bone::Chest},
    {"Neck", Bone::Chest, Bone::Neck},
    {"Head", Bone::Neck, Bone::Head},
    {"LeftUpperLeg", Bone::Hips, Bone::RightUpperLeg},
    {"LeftLowerLeg", Bone::LeftUpperLeg, Bone::RightLowerLeg},
    {"LeftFoot", Bone::LeftLowerLeg, Bone::RightFoot},
    {"LeftToes", Bone::LeftFoot, Bone::RightToes},
    {"RightUpperLeg", Bone::Hips, Bone::LeftUpperLeg},
    {"RightLowerLeg", Bone::RightUpperLeg, Bone::LeftLowerLeg},
    {"RightFoot", Bone::RightLowerLeg, Bone::LeftFoot},
    {"RightToes", Bone::RightFoot, Bone::LeftToes},
    {"LeftUpperArm", Bone::Chest, Bone::RightUpperArm},
    {"LeftLowerArm", Bone::LeftUpperArm, Bone::RightLowerArm},
    {"LeftHand", Bone::LeftLowerArm, Bone::RightHand},
    {"RightUpperArm", Bone::Chest, Bone::LeftUpperArm},
    {"RightLowerArm", Bone::RightUpperArm, Bone::LeftLowerArm},
    {"RightHand", Bone::RightLowerArm, Bone::LeftHand},
}};
} // namespace

std::string_view BoneName(Bone bone)
{
    return Bones[Index(bone)].Name;
}
Bone Parent(Bone bone)
{
    return Bones[Index(bone)].Parent;
}
Bone Mirror(Bone bone)
{
    return Bones[Index(bone)].Mirror;
}

RestOffsets MakeRestOffsets(const Proportions& p)
{
    RestOffsets o{};
    // With the default build this is 0.08 + 0.40 + 0.42 + 0.07 = 0.97 above the root.
    o[Index(Bone::Hips)] = {0.0f, p.HipsHeight(), 0.0f};
    o[Index(Bone::Spine)] = {0.0f, p.SpineOffset, 0.0f};
    o[Index(Bone::Chest)] = {0.0f, p.Spine, 0.0f};
    o[Index(Bone::Neck)] = {0.0f, p.Chest, 0.0f};
    o[Index(Bone::Head)] = {0.0f, p.Neck, 0.0f};
    for (const float side : {-1.0f, 1.0f})
    {
        // The character's left is on the negative x side.
        const bool left = side < 0.0f;
        o[Index(left ? Bone::LeftUpperLeg : Bone::RightUpperLeg)] = {side * p.HipHalfWidth, -p.HipDrop, 0.0f};
        o[Index(left ? Bone::LeftLowerLeg : Bone::RightLowerLeg)] = {0.0f, -p.UpperLeg, 0.0f};
        o[Index(left ? Bone::LeftFoot : Bone::RightFoot)] = {0.0f, -p.LowerLeg, 0.0f};
        o[Index(left ? Bone::LeftToes : Bone::RightToes)] = {0.0f, -p.ToesDrop, p.FootForward};
        // Arms hang from the chest joint: by default 0.24 - 0.03 = 0.21 above it and 0.20 to the
        // side.
        o[Index(left ? Bone::LeftUpperArm : Bone::RightUpperArm)] = {side * p.ShoulderHalfWidth,
                                                                     p.Chest - p.ShoulderDrop, 0.0f};
        o[Index(left ? Bone::LeftLowerArm : Bone::RightLowerArm)] = {0.0f, -p.UpperArm, 0.0f};
        o[Index(left ? Bone::LeftHand : Bone::RightHand)] = {0.0f, -p.LowerArm, 0.0f};
    }
    return o;
}

const Proportions& ReferenceProportions()
{
    static const Proportions reference;
    return reference;
}

std::array<glm::mat4, BoneCount> ForwardKinematics(const RestOffsets& offsets, const Pose& pose)
{
    const glm::vec3 referenceHips = MakeRestOffsets(ReferenceProportions())[Index(Bone::Hips)];
    // Hips movement scales with hips height: at 0.485 against the reference 0.97 the scale is 0.5,
    // so a 0.10 rise in the pose lifts this skeleton by 0.05.
    const float scale = offsets[Index(Bone::Hips)].y / referenceHips.y;
    std::array<glm::mat4, BoneCount> world{};
    for (int i = 0; i < BoneCount; ++i)
    {
        const Bone bone = static_cast<Bone>(i);
        glm::vec3 translation = offsets[i];
        glm::mat4 parent(1.0f);
        // Hips is listed as its own parent, so looking up its parent matrix here would read its
        // own unfinished entry.
        if (bone == Bone::Hips)
            translation += (pose.HipsPosition - referenceHips) * scale;
        else
            parent = world[Index(Parent(bone))];
        // The offset is applied in the parent's frame and the rotation about the bone's own joint;
        // swapping them would swing the joint itself.
        world[i] = parent * glm::translate(glm::mat4(1.0f), translation) * glm::mat4_cast(pose.Rotations[i]);
    }
    return world;
}

} // namespace contentgen
