/*
 * Describes a capsule by centre, radius, height and axis, and builds the matching Bullet shape.
 * The setters store values unchecked and mark the shape dirty. CreateShape later combines the
 * fields with the world scale and does the range limiting there.
 */
#include "engine/physics/CapsuleCollider.h"
#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <cmath>

namespace engine
{

static const Registrar<CapsuleCollider> Registration("CapsuleCollider");

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& type)
{
    type.Base<Collider>()
        .Field("center", &CapsuleCollider::m_Center)
        .Field("radius", &CapsuleCollider::m_Radius, Above(0))
        .Field("height", &CapsuleCollider::m_Height, AtLeast(0))
        .Field("direction", &CapsuleCollider::m_Direction);
}

void CapsuleCollider::SetCenter(const glm::vec3& center)
{
    m_Center = center;
    MarkShapeDirty();
}

void CapsuleCollider::SetRadius(float radius)
{
    m_Radius = radius;
    MarkShapeDirty();
}

void CapsuleCollider::SetHeight(float height)
{
    m_Height = height;
    MarkShapeDirty();
}

void CapsuleCollider::SetDirection(int direction)
{
    m_Direction = direction;
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const glm::vec3& lossyScale) const
{
    const glm::vec3 s = glm::abs(lossyScale);
    // Keeps the index into s valid whatever was set: 7 becomes z, -1 becomes x.
    const int axis = std::clamp(m_Direction, 0, 2);
    // A capsule's cross-section is round, so the larger of the two scales across the axis applies
    // to both.
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    // With the default fields at scale (1, 1, 3), radius becomes 1.5 and straight 0: a sphere 3
    // high, not 2.
    const float radius = std::max(std::abs(m_Radius) * across, 1e-4f);
    // Bullet measures only the straight part between the two end caps.
    const float straight = std::max(std::abs(m_Height) * s[axis] - 2.0f * radius, 0.0f);
    switch (axis)
    {
    case 0:
        return std::make_unique<btCapsuleShapeX>(radius, straight);
    case 2:
        return std::make_unique<btCapsuleShapeZ>(radius, straight);
    default:
        return std::make_unique<btCapsuleShape>(radius, straight);
    }
}

} // namespace engine
