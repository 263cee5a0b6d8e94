#pragma once
#include "engine/core/Behaviour.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/reflect/Reflect.h"
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

class btCollisionShape;
class btRigidBody;

namespace engine
{

class PhysicsWorld;
class Rigidbody;
class Transform;

/// A collision volume. It belongs to the nearest Rigidbody on its object or above it, or is static
/// when there is none (which Rigidbody that is gets worked out again when a Rigidbody comes or goes
/// or the collider's own parent changes). A trigger lets things pass and reports
/// OnTriggerEnter/Stay/Exit; a solid collider blocks dynamic bodies and reports OnCollisionEnter.
/// A collider takes part in the simulation while it is enabled on an active object: disabling,
/// deactivating or destroying it takes it out at once, without any further callback (not even an
/// exit), and enabling it again while it overlaps something reports a fresh entry. Triggers on a
/// dynamic body follow it one step behind (they are placed where the body ended the previous step).
class Collider : public Behaviour
{
public:
    ~Collider() override;

    bool IsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    const PhysicMaterial& Material() const { return m_Material; }
    void SetMaterial(const PhysicMaterial& material);

    /// The nearest Rigidbody on this object or above it; null for a static collider.
    Rigidbody* AttachedRigidbody() const;
    /// Enabled on an active object, so part of the simulation.
    bool InSimulation() const { return m_Physics != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Collider>& type);

protected:
    Collider();

    /// Authored fields changed: the shape is rebuilt before the next physics step or query.
    void MarkShapeDirty();

    /// The collision shape at the given world scale, centred on the collider's centre.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& lossyScale) const = 0;
    /// Centre of the shape in the object's local space.
    virtual glm::vec3 LocalCenter() const = 0;

    bool m_IsTrigger = false;
    PhysicMaterial m_Material;

private:
    friend class PhysicsWorld;
    friend class ContactTracker;
    friend class Rigidbody;

    /// Where the collider's shape lives in the Bullet world.
    enum class Placement : std::uint8_t
    {
        None,     ///< not built
        Own,      ///< its own collision object (static, kinematic, or any trigger)
        Compound, ///< part of its dynamic body's shape
    };

    PhysicsWorld* m_Physics = nullptr;
    Rigidbody* m_Body = nullptr;
    const Transform* m_ParentSeen = nullptr;
    std::unique_ptr<btCollisionShape> m_Shape;
    std::unique_ptr<btRigidBody> m_Object;
    glm::vec3 m_BuiltScale{0.0f};
    std::uint64_t m_SyncedVersion = 0;
    std::uint64_t m_ScaleVersion = 0;
    Placement m_Placement = Placement::None;
    bool m_Dirty = true;
    bool m_ShapeDirty = true;
    bool m_BuiltTrigger = false;
};

} // namespace engine
