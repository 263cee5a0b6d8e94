#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace engine
{

/// The humanoid bones every character skeleton provides. The names double as the node names
/// of the built-in models and clips, so clips made on one skin play on every other skin.
enum class HumanBodyBones
{
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    LeftToes,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    RightToes,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LastBone,
};

constexpr std::size_t HumanBoneCount = static_cast<std::size_t>(HumanBodyBones::LastBone);

/// "Hips", "LeftUpperLeg"...; empty for LastBone.
std::string_view HumanBoneName(HumanBodyBones bone);
/// The bone with exactly that name, if any.
std::optional<HumanBodyBones> HumanBoneFromName(std::string_view name);

} // namespace engine
