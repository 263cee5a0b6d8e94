/*
 * Stores a rest pose per humanoid bone and fills an avatar from a live transform tree by searching
 * it for each bone's name; a bone that is not found keeps its empty entry, and missing hips leave
 * the height at 0.
 */
#include "engine/animation/Avatar.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine
{

namespace
{
const Transform* FindDepthFirst(const Transform& under, std::string_view name)
{
    for (const Transform* child : under.Children())
    {
        if (child->GetGameObject().Name() == name) return child;
        if (const Transform* found = FindDepthFirst(*child, name)) return found;
    }
    return nullptr;
}
} // namespace

void Avatar::SetBone(HumanBodyBones bone, std::string_view node, const glm::vec3& restPosition,
                     const glm::quat& restRotation)
{
    // LastBone is the end mark and must not index m_Bones.
    if (bone >= HumanBodyBones::LastBone) return;
    Bone& entry = m_Bones[static_cast<std::size_t>(bone)];
    entry.Node = node;
    entry.RestPosition = restPosition;
    entry.RestRotation = restRotation;
}

std::unique_ptr<Avatar> Avatar::FromHierarchy(const Transform& root)
{
    auto avatar = std::make_unique<Avatar>();
    for (std::size_t i = 0; i < HumanBoneCount; ++i)
    {
        const auto bone = static_cast<HumanBodyBones>(i);
        if (const Transform* node = FindDepthFirst(root, HumanBoneName(bone)))
            avatar->SetBone(bone, node->GetGameObject().Name(), node->LocalPosition(), node->LocalRotation());
    }
    // The world position is taken back into root space, so where the root stands does not alter
    // the height.
    if (const Transform* hips = FindDepthFirst(root, HumanBoneName(HumanBodyBones::Hips)))
        avatar->SetHipsHeight(root.InverseTransformPoint(hips->Position()).y);
    return avatar;
}

} // namespace engine
