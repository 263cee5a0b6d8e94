/*
 * Enters a collider into its world's PhysicsWorld when enabled and takes it out when disabled or
 * destroyed. Setters only raise dirty flags, leaving the rebuild for later.
 */
#include "engine/physics/Collider.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include <btBulletDynamicsCommon.h>

namespace engine
{

static const Registrar<Collider> Registration("Collider");

void Collider::Reflect(TypeBuilder<Collider>& type)
{
    type.Field("isTrigger", &Collider::m_IsTrigger).Field("material", &Collider::m_Material);
}

Collider::Collider() = default;

Collider::~Collider()
{
    // Needed when the collider dies while still in the simulation; m_Physics is null outside it.
    if (m_Physics) m_Physics->RemoveCollider(*this);
}

void Collider::SetIsTrigger(bool trigger)
{
    if (m_IsTrigger == trigger) return;
    m_IsTrigger = trigger;
    // The geometry is unchanged, so m_ShapeDirty stays as it was, unlike in MarkShapeDirty.
    m_Dirty = true;
}

void Collider::SetMaterial(const PhysicMaterial& material)
{
    if (m_Material == material) return;
    m_Material = material;
    m_Dirty = true;
}

Rigidbody* Collider::AttachedRigidbody() const
{
    // Searched afresh on each call, without consulting m_Body.
    return GetComponentInParent<Rigidbody>();
}

void Collider::MarkShapeDirty()
{
    m_ShapeDirty = true;
    m_Dirty = true;
}

void Collider::OnEnable()
{
    GetWorld().Extension<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisable()
{
    if (m_Physics) m_Physics->RemoveCollider(*this);
}

} // namespace engine
