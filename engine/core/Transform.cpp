/*
 * Turns local poses into world poses, lazily. A setter stores the local value and marks this
 * transform and its descendants stale; a later read works out the world values, bringing stale
 * ancestors up to date first. World-space setters convert the wanted pose into the parent's space
 * and go through the local setters. Attaching and detaching change the links on both sides, then
 * mark the child, because its world pose now follows other ancestors. Watched transforms also
 * record the revision of a change, on themselves and up the watched chain above them.
 */
#include "engine/core/Transform.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/World.h"
#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine
{

// The climb ends at the first unwatched ancestor, so a watched one above that gap is not told.
// Ancestors get the revision in m_SubtreeChangedAt only; their own m_ChangedAt stays.
void Transform::NoteWatched(WatchedChanges::Kind kind)
{
    const std::uint64_t revision = WatchedChanges::Count(kind);
    m_ChangedAt = revision;
    for (Transform* t = this; t && t->m_Watched; t = t->m_Parent)
        t->m_SubtreeChangedAt = revision;
}

// The early return relies on no descendant being fresher than its ancestors: recomputing one
// cleans them first, Version() flags them as seen too, and AttachChild marks the child it takes
// on.
void Transform::MarkDirty()
{
    // Dirty and not asked for its version since: it, and every descendant with it, already has
    // a version nobody has seen, and a cached pose due for recomputing.
    if (m_Dirty && !m_VersionSeen) return;
    // Every descendant's world pose moves with this one, so each gets a new version.
    m_Dirty = true;
    m_InverseDirty = true;
    m_VersionSeen = false;
    ++m_Version;
    for (Transform* child : m_Children)
        child->MarkDirty();
}

namespace
{
/// Where `local` lands under an affine parent matrix: the world matrix's last column.
glm::vec4 PlaceUnder(const glm::mat4& p, const glm::vec3& local)
{
    // Under an unrotated parent at (10, 0, 0) with scale 2, local (1, 0, 0) gives (2, 0, 0) + (10,
    // 0, 0) = (12, 0, 0).
    return p[0] * local.x + p[1] * local.y + p[2] * local.z + p[3];
}
} // namespace

void Transform::Recompute() const
{
    // Built in place rather than as translate × rotate × scale: the same figures (those products
    // only add zeros), without two full matrix products for every bone of every character.
    const glm::mat3 r = glm::mat3_cast(m_LocalRotation);
    const glm::vec4 x = glm::vec4(r[0], 0.0f) * m_LocalScale.x;
    const glm::vec4 y = glm::vec4(r[1], 0.0f) * m_LocalScale.y;
    const glm::vec4 z = glm::vec4(r[2], 0.0f) * m_LocalScale.z;
    if (m_Parent)
    {
        // World matrices are affine: the parent's last column only carries the position.
        const glm::mat4& p = m_Parent->LocalToWorldMatrix();
        m_LocalToWorld[0] = p[0] * x.x + p[1] * x.y + p[2] * x.z;
        m_LocalToWorld[1] = p[0] * y.x + p[1] * y.y + p[2] * y.z;
        m_LocalToWorld[2] = p[0] * z.x + p[1] * z.y + p[2] * z.z;
        m_LocalToWorld[3] = PlaceUnder(p, m_LocalPosition);
        // The matrix read above has refreshed the parent, so its rotation comes from the cache.
        // Keeping rotation apart from the matrix avoids having to separate it from scale.
        m_WorldRotation = glm::normalize(m_Parent->Rotation() * m_LocalRotation);
    }
    else
    {
        m_LocalToWorld = glm::mat4(x, y, z, glm::vec4(m_LocalPosition, 1.0f));
        m_WorldRotation = m_LocalRotation;
    }
    // m_InverseDirty stays set, so the inverse is paid for only when WorldToLocalMatrix is called.
    m_Dirty = false;
}

const glm::mat4& Transform::LocalToWorldMatrix() const
{
    if (m_Dirty) Recompute();
    return m_LocalToWorld;
}

void Transform::SetLocalPosition(const glm::vec3& position)
{
    m_LocalPosition = position;
    PoseChanged();
}

void Transform::SetLocalRotation(const glm::quat& rotation)
{
    // Recompute turns this into a matrix as a unit quaternion; another length would distort the
    // axes.
    m_LocalRotation = glm::normalize(rotation);
    PoseChanged();
}

void Transform::SetLocalScale(const glm::vec3& scale)
{
    m_LocalScale = scale;
    PoseChanged();
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees)
{
    SetLocalRotation(math::Euler(degrees));
}

void Transform::SetLocalPositionAndRotation(const glm::vec3& position, const glm::quat& rotation)
{
    m_LocalPosition = position;
    m_LocalRotation = glm::normalize(rotation);
    PoseChanged();
}

void Transform::SetLocalPose(const glm::vec3* position, const glm::quat* rotation, const glm::vec3* scale)
{
    if (position) m_LocalPosition = *position;
    if (rotation) m_LocalRotation = glm::normalize(*rotation);
    if (scale) m_LocalScale = *scale;
    // A descendant marked before its parent stops the parent's marking where it is.
    PoseChanged();
}

glm::vec3 Transform::Position() const
{
    return glm::vec3(LocalToWorldMatrix()[3]);
}

glm::quat Transform::Rotation() const
{
    if (m_Dirty) Recompute();
    return m_WorldRotation;
}

// A stale transform stays marked here, so a later matrix read still recomputes it; its parent's
// matrix does get cached.
void Transform::WorldPose(glm::vec3& position, glm::quat& rotation) const
{
    if (!m_Dirty)
    {
        position = glm::vec3(m_LocalToWorld[3]);
        rotation = m_WorldRotation;
    }
    else if (m_Parent)
    {
        // As Recompute works them out.
        position = glm::vec3(PlaceUnder(m_Parent->LocalToWorldMatrix(), m_LocalPosition));
        rotation = glm::normalize(m_Parent->Rotation() * m_LocalRotation);
    }
    else
    {
        position = m_LocalPosition;
        rotation = m_LocalRotation;
    }
}

glm::vec3 Transform::EulerAngles() const
{
    return math::ToEuler(Rotation());
}

glm::vec3 Transform::LossyScale() const
{
    // Multiplied axis by axis up to the root on every call: scale 3 under a parent of 2 gives 6.
    return m_Parent ? m_Parent->LossyScale() * m_LocalScale : m_LocalScale;
}

void Transform::SetPosition(const glm::vec3& position)
{
    SetLocalPosition(m_Parent ? m_Parent->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const glm::quat& rotation)
{
    // World rotation is parent times local, so the parent's is undone on the left: 120 degrees
    // wanted under a parent at 90, about the same axis, leaves 30.
    SetLocalRotation(m_Parent ? glm::inverse(m_Parent->Rotation()) * rotation : rotation);
}

void Transform::SetEulerAngles(const glm::vec3& degrees)
{
    SetRotation(math::Euler(degrees));
}

void Transform::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation)
{
    if (!m_Parent)
    {
        SetLocalPositionAndRotation(position, rotation);
        return;
    }
    SetLocalPositionAndRotation(m_Parent->InverseTransformPoint(position),
                                glm::inverse(m_Parent->Rotation()) * rotation);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const
{
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

const glm::mat4& Transform::WorldToLocalMatrix() const
{
    // Reading LocalToWorldMatrix clears m_Dirty but leaves the old inverse in place, hence the
    // second flag.
    if (m_Dirty || m_InverseDirty)
    {
        m_WorldToLocal = glm::inverse(LocalToWorldMatrix());
        m_InverseDirty = false;
    }
    return m_WorldToLocal;
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const
{
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const
{
    // Undoes rotation only, so the length is kept whatever the parents' scale.
    return glm::inverse(Rotation()) * world;
}

glm::vec3 Transform::TransformVector(const glm::vec3& local) const
{
    // The zero fourth component drops the matrix's translation column; TransformPoint passes 1 to
    // keep it.
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 0.0f));
}

void Transform::Rotate(const glm::vec3& degrees, bool relativeToSelf)
{
    const glm::quat delta = math::Euler(degrees);
    // A delta multiplied on the right turns about the transform's own axes, on the left about the
    // world's.
    if (relativeToSelf)
        SetLocalRotation(m_LocalRotation * delta);
    else
        SetRotation(delta * Rotation());
}

Transform& Transform::Root()
{
    Transform* t = this;
    while (t->m_Parent)
        t = t->m_Parent;
    return *t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    // AttachChild and DetachChild change links and marks but keep the local pose, so they cannot
    // honour worldPositionStays themselves.
    GetGameObject().SetParent(parent, worldPositionStays);
}

void Transform::AttachChild(Transform* child, int index)
{
    if (index < 0 || index >= static_cast<int>(m_Children.size()))
        m_Children.push_back(child);
    else
        m_Children.insert(m_Children.begin() + index, child);
    // The link must be set before the child's change is noted, or the climb would not reach its
    // new ancestors.
    child->m_Parent = this;
    NoteChange(WatchedChanges::Kind::Structure);
    child->NoteChange(WatchedChanges::Kind::Structure);
    child->MarkDirty();
}

void Transform::DetachChild(Transform* child)
{
    std::erase(m_Children, child);
    NoteChange(WatchedChanges::Kind::Structure);
    child->m_Parent = nullptr;
    child->MarkDirty();
}

void Transform::SetSiblingIndex(int index)
{
    if (!m_Parent) return;
    auto& siblings = m_Parent->m_Children;
    std::erase(siblings, this);
    // Clamped after the removal: among three siblings two remain, so index 5 becomes 2, the last
    // place.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    NoteChange(WatchedChanges::Kind::Structure);
}

// Empty and "." segments are skipped, so an empty path returns this transform. The first child
// with a matching name is taken without going back: if only a second "A" holds "B", "A/B" gives
// null.
Transform* Transform::Find(std::string_view path) const
{
    const Transform* current = this;
    while (!path.empty())
    {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty() || name == ".") continue;
        const Transform* next = nullptr;
        for (const Transform* child : current->m_Children)
        {
            if (child->GetGameObject().Name() == name)
            {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& ancestor) const
{
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->m_Parent)
        if (t == &ancestor) return true;
    return false;
}

} // namespace engine
