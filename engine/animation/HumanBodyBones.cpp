/*
 * Converts humanoid bones to names and back through one table indexed by enum value.
 */
#include "engine/animation/HumanBodyBones.h"

namespace engine
{

namespace
{
// Must keep the order of HumanBodyBones; a missing entry still compiles, shifting later names and
// leaving the last one empty.
constexpr std::string_view Names[HumanBoneCount] = {
    "Hips",         "Spine",    "Chest",         "Neck",          "Head",      "LeftUpperLeg", "LeftLowerLeg",
    "LeftFoot",     "LeftToes", "RightUpperLeg", "RightLowerLeg", "RightFoot", "RightToes",    "LeftUpperArm",
    "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand",
};
} // namespace

std::string_view HumanBoneName(HumanBodyBones bone)
{
    // A negative value wraps to a huge index, so the single upper bound check rejects it too.
    const auto index = static_cast<std::size_t>(bone);
    return index < HumanBoneCount ? Names[index] : std::string_view();
}

std::optional<HumanBodyBones> HumanBoneFromName(std::string_view name)
{
    for (std::size_t i = 0; i < HumanBoneCount; ++i)
        if (Names[i] == name) return static_cast<HumanBodyBones>(i);
    return std::nullopt;
}

} // namespace engine
