#pragma once
#include "engine/animation/HumanBodyBones.h"
#include "engine/assets/Asset.h"
#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>

namespace engine
{

class Transform;

/// A skin's humanoid skeleton: which node plays each humanoid bone, and that node's rest pose.
/// An Animator uses it to find the bones below itself and to fit humanoid clips to the skin's
/// proportions (hips offsets scale with the hips height).
class Avatar : public Asset
{
public:
    struct Bone
    {
        /// Node name to look for below the animator; empty when the skeleton lacks this bone.
        std::string Node;
        glm::vec3 RestPosition{0.0f};
        glm::quat RestRotation{1, 0, 0, 0};
    };

    const Bone& GetBone(HumanBodyBones bone) const { return m_Bones[static_cast<std::size_t>(bone)]; }
    bool HasBone(HumanBodyBones bone) const
    {
        return bone < HumanBodyBones::LastBone && !GetBone(bone).Node.empty();
    }
    void SetBone(HumanBodyBones bone, std::string_view node, const glm::vec3& restPosition,
                 const glm::quat& restRotation);

    /// Height of the hips above the skin's root in the rest pose.
    float HipsHeight() const { return m_HipsHeight; }
    void SetHipsHeight(float height) { m_HipsHeight = height; }

    /// An avatar for a skeleton built in code: nodes below `root` named like the humanoid bones
    /// (the first of each name, depth first), with their current local poses as the rest pose.
    static std::unique_ptr<Avatar> FromHierarchy(const Transform& root);

private:
    std::array<Bone, HumanBoneCount> m_Bones;
    float m_HipsHeight = 0.0f;
};

} // namespace engine
