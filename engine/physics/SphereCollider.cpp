/*
 * Turns an authored centre and radius into a Bullet sphere; both setters mark the shape dirty
 * after storing the new value.
 */
#include "engine/physics/SphereCollider.h"
#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <cmath>

namespace engine
{

static const Registrar<SphereCollider> Registration("SphereCollider");

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& type)
{
    type.Base<Collider>()
        .Field("center", &SphereCollider::m_Center)
        .Field("radius", &SphereCollider::m_Radius, Above(0));
}

void SphereCollider::SetCenter(const glm::vec3& center)
{
    m_Center = center;
    MarkShapeDirty();
}

void SphereCollider::SetRadius(float radius)
{
    m_Radius = radius;
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const glm::vec3& lossyScale) const
{
    const glm::vec3 s = glm::abs(lossyScale);
    // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, -3, 2) gives 1.5.
    // The floor keeps a zero scale or radius from giving an empty shape.
    const float radius = std::max(std::abs(m_Radius) * std::max({s.x, s.y, s.z}), 1e-4f);
    return std::make_unique<btSphereShape>(radius);
}

} // namespace engine
