#pragma once
#include "engine/core/Component.h"
#include "engine/core/WatchedChanges.h"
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
    /// Sets any of the local position, rotation (normalised) and scale at once; a null pointer
    /// leaves that part alone. An animated skeleton's bones are set this way, each once a frame:
    /// a bone set after its parent (or before it) gets one new version either way.
    void SetLocalPose(const glm::vec3* position, const glm::quat* rotation, const glm::vec3* scale);
    /// SetLocalPose of a rotation alone that is already normalised (by glm::normalize, as
    /// SetLocalRotation would): inline, for the bones of animated skeletons, which are most of
    /// what a frame sets.
    void SetNormalizedLocalRotation(const glm::quat& rotation)
    {
        m_LocalRotation = rotation;
        PoseChanged();
    }

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    /// Position() and Rotation() to the bit, without working out the rest of a stale world
    /// matrix: for a pose that is read to be replaced at once.
    void WorldPose(glm::vec3& position, glm::quat& rotation) const;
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
    /// The inverse of LocalToWorldMatrix, kept until the pose changes: bodies are put back under
    /// parents that seldom move, many times a step.
    const glm::mat4& WorldToLocalMatrix() const;

    /// Rotates by Euler degrees, in local space (`relativeToSelf`) or about world axes.
    void Rotate(const glm::vec3& degrees, bool relativeToSelf = true);

    Transform* Parent() const { return m_Parent; }
    Transform& Root();
    /// Re-parents; with `worldPositionStays` the world pose is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t ChildCount() const { return m_Children.size(); }
    Transform* GetChild(std::size_t index) const { return m_Children[index]; }
    const std::vector<Transform*>& Children() const { return m_Children; }
    /// Makes room for `count` more children, so that taking them on later in play allocates
    /// nothing.
    void ReserveChildren(std::size_t count) { m_Children.reserve(m_Children.size() + count); }
    void SetSiblingIndex(int index);
    /// Descendant by a slash-separated path of names ("Hips/Spine/Chest"), or null.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

    /// Changes whenever the world pose of this transform changes (self or an ancestor moved).
    /// Changes between two reads count once: a transform nobody has asked since it last changed
    /// is not told again, nor are its descendants, which keeps a skeleton written every frame
    /// from walking every bone below each changed one.
    std::uint64_t Version() const
    {
        for (const Transform* t = this; t && !t->m_VersionSeen; t = t->m_Parent)
            t->m_VersionSeen = true;
        return m_Version;
    }

    /// A watched transform (every UI object's) notes each change to its pose, its place in the
    /// hierarchy, its object's activation, destruction and components (see WatchedChanges), so a
    /// system that depends on all of them (the UI's layout and hit tests) can tell what changed
    /// since it last looked.
    void SetWatched(bool watched) { m_Watched = watched; }
    bool IsWatched() const { return m_Watched; }
    /// Notes a change that watchers depend on and that this class cannot see for itself (a
    /// label's text); nothing for an unwatched transform.
    void NoteChange(WatchedChanges::Kind kind)
    {
        if (m_Watched) NoteWatched(kind);
    }
    /// The WatchedChanges revision of the last change noted on this transform, and of the last
    /// one noted on it or on any watched transform below it.
    std::uint64_t ChangedAt() const { return m_ChangedAt; }
    std::uint64_t SubtreeChangedAt() const { return m_SubtreeChangedAt; }

private:
    friend class GameObject;
    friend class World;
    void MarkDirty();
    /// A new local pose: noted when watched, and the world pose below marked.
    void PoseChanged()
    {
        NoteChange(WatchedChanges::Kind::Moved);
        // Already marked and not looked at since: nothing to tell (MarkDirty's own first test,
        // made here so that a skeleton's bones set every frame seldom call it).
        if (!m_Dirty || m_VersionSeen) MarkDirty();
    }
    void NoteWatched(WatchedChanges::Kind kind);
    void AttachChild(Transform* child, int index = -1);
    void DetachChild(Transform* child);
    void Recompute() const;

    // Kept in this order: what setting a pose and marking the world pose below it touch (the
    // local pose, the flags, the version, the children) sits in as few cache lines as it can, as
    // every bone of every character is set each frame.
    glm::vec3 m_LocalPosition{0.0f};
    glm::quat m_LocalRotation{1, 0, 0, 0};
    glm::vec3 m_LocalScale{1.0f};
    mutable bool m_Dirty = true;
    /// Set with m_Dirty; cleared when the inverse is worked out again.
    mutable bool m_InverseDirty = true;
    /// Whether Version() was read since the version last changed (see MarkDirty).
    mutable bool m_VersionSeen = false;
    bool m_Watched = false;
    std::uint64_t m_Version = 1;
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;
    mutable glm::quat m_WorldRotation{1, 0, 0, 0};

    mutable glm::mat4 m_LocalToWorld{1.0f};
    mutable glm::mat4 m_WorldToLocal{1.0f};
    std::uint64_t m_ChangedAt = 0;
    std::uint64_t m_SubtreeChangedAt = 0;
};

} // namespace engine
