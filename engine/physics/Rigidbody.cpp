/*
 * Keeps a body's settings and queues what game code asks of it, mostly without touching Bullet.
 * Setters store a value and raise a flag, while forces and move targets wait in pending members.
 * Enabling the component adds it to the World's PhysicsWorld extension; disabling or destroying it
 * takes it out again through m_Physics.
 */
#include "engine/physics/Rigidbody.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include <btBulletDynamicsCommon.h>

namespace engine
{

static const Registrar<Rigidbody> Registration("Rigidbody");

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& type)
{
    type.Field("mass", &Rigidbody::m_Mass, Above(0))
        .Field("drag", &Rigidbody::m_Drag, AtLeast(0))
        .Field("angularDrag", &Rigidbody::m_AngularDrag, AtLeast(0))
        .Field("useGravity", &Rigidbody::m_UseGravity)
        .Field("isKinematic", &Rigidbody::m_IsKinematic)
        .Field("constraints", &Rigidbody::m_Constraints)
        .Field("interpolate", &Rigidbody::m_Interpolate);
}

// A body often joins the world only in play (the ball is held until it is kicked): room for the
// colliders it carries is made with it, not in the step that first finds them.
Rigidbody::Rigidbody()
{
    m_Attached.reserve(4);
    m_Solids.reserve(4);
}

Rigidbody::~Rigidbody()
{
    if (m_Physics) m_Physics->RemoveBody(*this);
}

void Rigidbody::OnEnable()
{
    GetWorld().Extension<PhysicsWorld>().AddBody(*this);
}

void Rigidbody::OnDisable()
{
    if (m_Physics) m_Physics->RemoveBody(*this);
}

void Rigidbody::MarkPropertiesDirty()
{
    m_PropertiesDirty = true;
}

void Rigidbody::SetMass(float mass)
{
    m_Mass = mass;
    MarkPropertiesDirty();
}

// A real change zeroes both velocities and cancels a pending SetVelocity, so no motion carries
// over between kinds. Setting the current value returns early and leaves the motion alone.
void Rigidbody::SetIsKinematic(bool kinematic)
{
    if (m_IsKinematic == kinematic) return;
    m_IsKinematic = kinematic;
    m_Velocity = glm::vec3(0.0f);
    m_AngularVelocity = glm::vec3(0.0f);
    m_VelocitySet = false;
    m_Dirty = true;
    // Its colliders change kind too: solid ones join or leave the dynamic body's shape.
    for (Collider* collider : m_Attached)
        collider->m_Dirty = true;
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    MarkPropertiesDirty();
}

void Rigidbody::SetUseGravity(bool use)
{
    m_UseGravity = use;
    MarkPropertiesDirty();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints)
{
    m_Constraints = constraints;
    MarkPropertiesDirty();
}

void Rigidbody::SetInterpolate(bool interpolate)
{
    if (interpolate == m_Interpolate) return;
    // Back to the simulated pose before the drawn one would be taken for a move by hand.
    if (!interpolate && m_Physics) m_Physics->ShowSimulatedPose(*this);
    m_Interpolate = interpolate;
    // Poses recorded earlier must not be blended with ones simulated after the switch.
    m_HasPoses = false;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity)
{
    // Replaces the velocity rather than adding to it, and is kept even while the body is in no
    // physics world, unlike AddForce.
    m_Velocity = velocity;
    m_VelocitySet = true;
}

// Reduces four modes to two sums by multiplying with the mass at the time of the call. With mass
// 2, an Acceleration of 3 adds a force of 6 and a VelocityChange of 3 an impulse of 6. Calls
// outside a physics world are dropped.
void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode)
{
    if (!m_Physics) return;
    switch (mode)
    {
    case ForceMode::Force:
        m_PendingForce += force;
        break;
    case ForceMode::Acceleration:
        m_PendingForce += force * m_Mass;
        break;
    case ForceMode::Impulse:
        m_PendingImpulse += force;
        break;
    case ForceMode::VelocityChange:
        m_PendingImpulse += force * m_Mass;
        break;
    }
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode)
{
    if (!m_Physics) return;
    switch (mode)
    {
    case ForceMode::Force:
        m_PendingTorque += torque;
        break;
    case ForceMode::Impulse:
        m_PendingAngularImpulse += torque;
        break;
    case ForceMode::VelocityChange:
        m_PendingSpin += torque;
        break;
    case ForceMode::Acceleration:
        // Becomes the spin gained over one fixed step: 5 at a step of 0.02 adds 0.1.
        m_PendingSpin += torque * GetWorld().GetClock().FixedDeltaTime;
        break;
    }
}

// The last call wins; targets replace each other where forces add up.
void Rigidbody::MovePosition(const glm::vec3& position)
{
    m_TargetPosition = position;
    m_HasTargetPosition = true;
}

void Rigidbody::MoveRotation(const glm::quat& rotation)
{
    m_TargetRotation = glm::normalize(rotation);
    m_HasTargetRotation = true;
}

glm::vec3 Rigidbody::Position() const
{
    return GetTransform().Position();
}
glm::quat Rigidbody::Rotation() const
{
    return GetTransform().Rotation();
}

bool Rigidbody::IsSleeping() const
{
    // A body Bullet is only about to put to sleep still counts as awake.
    return m_InWorld && m_Body && m_Body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp()
{
    // Recorded even without a Bullet body to activate.
    m_WakeRequested = true;
    if (m_InWorld && m_Body) m_Body->activate(true);
}

} // namespace engine
