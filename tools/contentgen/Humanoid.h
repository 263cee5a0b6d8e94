#pragma once
#include "engine/animation/HumanBodyBones.h"
#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>

namespace contentgen
{

/// The humanoid bones every built-in character and clip shares (the engine's own list, so the
/// node names the generator writes are the names the importer looks up), parent before child.
using Bone = engine::HumanBodyBones;

constexpr int BoneCount = 19;
constexpr int Index(Bone bone)
{
    return static_cast<int>(bone);
}

/// The node name of a bone, as the importer looks it up.
std::string_view BoneName(Bone bone);
/// The parent bone; Hips is its own parent (it hangs from the model or clip root).
Bone Parent(Bone bone);
/// The same bone on the other side of the body (the spine chain maps to itself).
Bone Mirror(Bone bone);

/// Segment lengths and widths of one body build, in metres.
struct Proportions
{
    float AnkleHeight = 0.08f;
    float LowerLeg = 0.40f;
    float UpperLeg = 0.42f;
    /// Drop from the hips joint to the hip sockets.
    float HipDrop = 0.07f;
    float HipHalfWidth = 0.10f;
    float SpineOffset = 0.10f;
    float Spine = 0.18f;
    float Chest = 0.24f;
    float Neck = 0.07f;
    float HeadSize = 0.30f;
    float ShoulderHalfWidth = 0.20f;
    /// Drop from the top of the chest to the shoulder joints.
    float ShoulderDrop = 0.03f;
    float UpperArm = 0.28f;
    float LowerArm = 0.26f;
    float Hand = 0.11f;
    float FootForward = 0.12f;
    float ToesDrop = 0.05f;
    /// Width and depth scale of the body boxes (1 = the reference build).
    float Girth = 1.0f;

    float HipsHeight() const { return AnkleHeight + LowerLeg + UpperLeg + HipDrop; }
};

/// Rest translations of the bones (local to their parents); every rest rotation is identity.
using RestOffsets = std::array<glm::vec3, BoneCount>;
RestOffsets MakeRestOffsets(const Proportions& proportions);

/// The build of the reference skeleton stored in every clip file.
const Proportions& ReferenceProportions();

/// One sampled instant of a clip: local bone rotations, the hips translation (absolute, local to
/// the root), and the root-motion displacement of the whole character.
struct Pose
{
    std::array<glm::quat, BoneCount> Rotations;
    glm::vec3 HipsPosition{0.0f};
    glm::vec3 RootPosition{0.0f};
    glm::quat RootRotation{1.0f, 0.0f, 0.0f, 0.0f};

    Pose() { Rotations.fill(glm::quat(1.0f, 0.0f, 0.0f, 0.0f)); }
};

/// Bone transforms in the character's root frame (root motion excluded), for a skeleton whose
/// hips rest at `offsets[Hips]`; the pose's hips translation is applied as an offset from the
/// reference hips scaled by this skeleton's hips height, as the animator does.
std::array<glm::mat4, BoneCount> ForwardKinematics(const RestOffsets& offsets, const Pose& pose);

} // namespace contentgen
