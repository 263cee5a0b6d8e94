#pragma once
#include "engine/core/Component.h"
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace engine
{

/// Position, rotation and scale of a GameObject, relative to its parent. World-space values
/// are cached and recomputed lazily after a change to this transform or an ancestor.
class Transform final : public Component
{
public:
    glm::vec3 LocalPosition() const { return m_LocalPosition; }
    glm::quat LocalRotation() const { return m_LocalRotation; }
    glm::vec3 LocalScale() const { return m_LocalScale; }
    void SetLocalPosition(const glm::vec3& position);
    void SetLocalRotation(const glm::quat& rotation);
    void SetLocalScale(const glm::vec3& scale);
    void SetLocalEulerAngles(const glm::vec3& degrees);
    void SetLocalPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);
    /// Sets the local pose of many transforms at once (an animated skeleton): each changed
    /// transform and its descendants get their new version once, however many of its ancestors
    /// changed too. Null entries of `channels` leave that part of the pose alone.
    struct LocalPose
    {
        Transform* Node = nullptr;
        const glm::vec3* Position = nullptr;
        const glm::quat* Rotation = nullptr;
        const glm::vec3* Scale = nullptr;
    };
    static void SetLocalPoses(const LocalPose* poses, std::size_t count);

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 EulerAngles() const;
    /// World scale, ignoring the skew a rotated non-uniform parent would add.
    glm::vec3 LossyScale() const;
    void SetPosition(const glm::vec3& position);
    void SetRotation(const glm::quat& rotation);
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);

    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    /// Rotates a direction (no scale) from local to world space.
    glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;
    /// Rotates and scales a vector (no translation) from local to world space.
    glm::vec3 TransformVector(const glm::vec3& local) const;

    const glm::mat4& LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

    /// Rotates by Euler degrees, in local space (`relativeToSelf`) or about world axes.
    void Rotate(const glm::vec3& degrees, bool relativeToSelf = true);

    Transform* Parent() const { return m_Parent; }
    Transform& Root();
    /// Re-parents; with `worldPositionStays` the world pose is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t ChildCount() const { return m_Children.size(); }
    Transform* GetChild(std::size_t index) const { return m_Children[index]; }
    const std::vector<Transform*>& Children() const { return m_Children; }
    void SetSiblingIndex(int index);
    /// Descendant by a slash-separated path of names ("Hips/Spine/Chest"), or null.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

    /// Changes whenever the world pose of this transform changes (self or an ancestor moved).
    std::uint64_t Version() const { return m_Version; }

private:
    friend class GameObject;
    friend class World;
    void MarkDirty();
    void AttachChild(Transform* child, int index = -1);
    void DetachChild(Transform* child);
    void Recompute() const;

    glm::vec3 m_LocalPosition{0.0f};
    glm::quat m_LocalRotation{1, 0, 0, 0};
    glm::vec3 m_LocalScale{1.0f};
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;

    mutable glm::mat4 m_LocalToWorld{1.0f};
    mutable glm::quat m_WorldRotation{1, 0, 0, 0};
    mutable bool m_Dirty = true;
    /// Set while a batch of poses is being applied to this transform.
    bool m_InBatch = false;
    std::uint64_t m_Version = 1;
};

} // namespace engine
