#pragma once
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <utility>
#include <vector>

class btRigidBody;
class btCompoundShape;

namespace engine
{

class Collider;
class PhysicsWorld;

/// How AddForce and AddTorque read their vector.
enum class ForceMode
{
    Force = 0,          ///< newtons, spread over the next step
    Impulse = 1,        ///< newton-seconds, all at once
    VelocityChange = 2, ///< metres per second, all at once, whatever the mass
    Acceleration = 5,   ///< metres per second squared over the next step, whatever the mass
};

/// Degrees of freedom a dynamic body may not use; freezes are about world axes.
enum class RigidbodyConstraints : int
{
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b)
{
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag)
{
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

template <> struct EnumNames<RigidbodyConstraints>
{
    static constexpr std::pair<RigidbodyConstraints, const char*> Values[] = {
        {RigidbodyConstraints::None, "None"},
        {RigidbodyConstraints::FreezePositionX, "FreezePositionX"},
        {RigidbodyConstraints::FreezePositionY, "FreezePositionY"},
        {RigidbodyConstraints::FreezePositionZ, "FreezePositionZ"},
        {RigidbodyConstraints::FreezeRotationX, "FreezeRotationX"},
        {RigidbodyConstraints::FreezeRotationY, "FreezeRotationY"},
        {RigidbodyConstraints::FreezeRotationZ, "FreezeRotationZ"},
        {RigidbodyConstraints::FreezePosition, "FreezePosition"},
        {RigidbodyConstraints::FreezeRotation, "FreezeRotation"},
        {RigidbodyConstraints::FreezeAll, "FreezeAll"},
    };
    static constexpr std::size_t Count = 10;
};

/// Puts its object under the physics simulation. A dynamic body is moved by gravity, forces and
/// contacts, and its pose is written back to the Transform after every physics step; a kinematic
/// body is moved by MovePosition/MoveRotation (or by setting its Transform) and pushes dynamic
/// bodies aside without being pushed itself. Colliders on this object and on children that have no
/// Rigidbody of their own belong to it.
class Rigidbody final : public Component
{
public:
    Rigidbody();
    ~Rigidbody() override;

    float Mass() const { return m_Mass; }
    void SetMass(float mass);
    bool IsKinematic() const { return m_IsKinematic; }
    /// Takes effect at the next physics step; a body that becomes dynamic starts at rest.
    void SetIsKinematic(bool kinematic);
    /// Linear damping: the velocity shrinks by 1 / (1 + drag * step) every step.
    float Drag() const { return m_Drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return m_AngularDrag; }
    bool UseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool use);
    RigidbodyConstraints Constraints() const { return m_Constraints; }
    void SetConstraints(RigidbodyConstraints constraints);
    /// Drawn between its last two simulated poses: from the end of a frame's fixed steps until the
    /// next frame's, its Transform holds the pose interpolated at the frame's time (a step behind
    /// the simulation), so it moves every frame instead of at every physics step. FixedUpdate, the
    /// physics step and its callbacks see the simulated pose. A pose set by hand is taken as it is.
    bool Interpolate() const { return m_Interpolate; }
    void SetInterpolate(bool interpolate);

    /// Velocity after the last physics step (or as last set). A kinematic body reports the
    /// velocity its last move drove it at.
    glm::vec3 Velocity() const { return m_Velocity; }
    /// Applied at the next physics step; ignored by kinematic bodies.
    void SetVelocity(const glm::vec3& velocity);
    /// Radians per second about each world axis.
    glm::vec3 AngularVelocity() const { return m_AngularVelocity; }

    /// Accumulated and applied at the next physics step (dynamic bodies only, through the centre
    /// of mass, which is the object's origin).
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    /// Moves the body to `position` at the next physics step: a kinematic body travels there
    /// during that step (pushing what is in the way) and arrives exactly; a dynamic body jumps.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    /// The body's world pose (its Transform's: the drawn one between fixed steps when it
    /// interpolates).
    glm::vec3 Position() const;
    glm::quat Rotation() const;

    /// Resting bodies stop being simulated until something touches or pushes them.
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Rigidbody>& type);

private:
    friend class PhysicsWorld;
    friend class ContactTracker;

    void MarkPropertiesDirty();

    // Authored.
    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    RigidbodyConstraints m_Constraints = RigidbodyConstraints::None;
    bool m_Interpolate = false;

    // Requests for the next step.
    glm::vec3 m_Velocity{0.0f};
    glm::vec3 m_AngularVelocity{0.0f};
    glm::vec3 m_PendingForce{0.0f};
    glm::vec3 m_PendingImpulse{0.0f};
    glm::vec3 m_PendingTorque{0.0f};
    glm::vec3 m_PendingAngularImpulse{0.0f};
    glm::vec3 m_PendingSpin{0.0f};
    glm::vec3 m_TargetPosition{0.0f};
    glm::quat m_TargetRotation{1, 0, 0, 0};
    bool m_HasTargetPosition = false;
    bool m_HasTargetRotation = false;
    bool m_VelocitySet = false;
    bool m_WakeRequested = false;

    // Simulation state, kept by PhysicsWorld.
    PhysicsWorld* m_Physics = nullptr;
    std::unique_ptr<btCompoundShape> m_Compound;
    std::unique_ptr<btRigidBody> m_Body;
    std::vector<Collider*> m_Attached;
    /// Colliders whose shapes make up the dynamic body, in compound child order.
    std::vector<Collider*> m_Solids;
    glm::vec3 m_PreStepVelocity{0.0f};
    std::uint64_t m_SyncedVersion = 0;
    // Interpolation, kept by PhysicsWorld: the simulated poses before and after the last step,
    // and the Transform's version when it last held the simulated pose and the drawn one.
    glm::vec3 m_FromPosition{0.0f};
    glm::vec3 m_ToPosition{0.0f};
    glm::quat m_FromRotation{1, 0, 0, 0};
    glm::quat m_ToRotation{1, 0, 0, 0};
    std::uint64_t m_SimulatedVersion = 0;
    std::uint64_t m_ShownVersion = 0;
    bool m_HasPoses = false;
    bool m_InWorld = false;
    bool m_BuiltKinematic = false;
    bool m_Dirty = true;
    bool m_PropertiesDirty = true;
};

} // namespace engine
