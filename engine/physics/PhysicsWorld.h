#pragma once
#include "engine/core/World.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/RaycastHit.h"
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <utility>
#include <vector>

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;
class btTransform;

namespace engine
{

class Collider;
class Rigidbody;

/// The physics of one World, on a Bullet dynamics world (gravity (0, -9.81, 0)). Once per fixed
/// step, right after FixedUpdate, it adopts colliders and bodies that game code moved, drives
/// kinematic bodies to their MovePosition/MoveRotation targets, simulates one step, writes the
/// dynamic bodies' poses back to their Transforms and then calls the trigger and collision hooks.
/// Between a frame's fixed steps and the next frame's, bodies that interpolate show the pose
/// between their last two simulated ones at the frame's time.
///
/// Which pairs meet: at least one side belongs to a Rigidbody (two static colliders never do); two
/// solid colliders need a dynamic (non-kinematic) body on one side; colliders of one body never
/// meet; their layers must not ignore each other.
///
/// Who is told: a contact between colliders A and B calls the hooks of the enabled components on
/// A's object and, when A belongs to a Rigidbody on another object, on that body's object too;
/// likewise for B. OnTriggerEnter comes on the step the overlap begins, OnTriggerStay on every
/// later step it lasts, OnTriggerExit on the step it ends; OnCollisionEnter when two solid
/// colliders start touching. Hooks come after the step, pair by pair in the order of the colliders'
/// creation, so every run hears them in the same order. A collider that leaves the simulation
/// (disabled, deactivated, destroyed, even by an earlier hook of the same step) is heard of no more,
/// and its pairs end without an exit.
class PhysicsWorld final : public WorldExtension
{
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static constexpr std::uint32_t AllLayers = ~0u;

    /// One physics step of the world's fixed step time; the World calls it from its physics phase.
    void Step();

    /// The nearest collider along a ray from `origin` (direction need not be unit length).
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 std::uint32_t layerMask = AllLayers, bool hitTriggers = false);
    /// Appends the colliders that overlap a sphere, in creation order.
    void OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& results,
                       std::uint32_t layerMask = AllLayers, bool hitTriggers = false);

    /// Colliders on layers that ignore each other never pair: touching pairs end (with exits) at the
    /// next step, and meet again from the next step once allowed. A collider's layer is read when a
    /// pair begins, so changing an object's layer does not end the pairs it is in.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    /// The layer pairs every new physics world starts out ignoring (the project's collision
    /// matrix, set once at start-up from the settings).
    static void SetDefaultIgnoredPairs(std::vector<std::pair<int, int>> pairs);
    bool LayersCollide(int layerA, int layerB) const;

    glm::vec3 Gravity() const { return m_Gravity; }

private:
    friend class Collider;
    friend class Rigidbody;
    class PairFilter;

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);

    /// What the pair rules need to know about one Bullet object.
    struct ObjectInfo
    {
        const Rigidbody* Body = nullptr;
        int Layer = 0;
        bool Trigger = false;
        bool Dynamic = false;
        bool Solid = false;
    };
    static ObjectInfo Describe(const btCollisionObject& object);
    bool Accepts(const btCollisionObject& a, const btCollisionObject& b) const;
    static bool LayerInMask(int layer, std::uint32_t mask);

    /// Brings the Bullet world up to date with the scene: attachments, rebuilt shapes and bodies,
    /// and poses that game code changed.
    void Flush();
    void ResolveAttachments();
    Rigidbody* FindBody(const Collider& collider) const;
    static bool WantsCompound(const Collider& collider);
    bool EnsureShape(Collider& collider);
    void BuildOwn(Collider& collider);
    void Unbuild(Collider& collider);
    void BuildBody(Rigidbody& body);
    void UnbuildBody(Rigidbody& body);
    void ApplyProperties(Rigidbody& body);
    void SyncPoses();
    void ApplyInputs(float dt);
    void DriveKinematic(Rigidbody& body, float dt);
    void WriteBack();
    // Interpolated bodies (Rigidbody::Interpolate).
    /// Before a frame's fixed steps, on frames that have any: the simulated poses back on the
    /// Transforms.
    void RestoreSimulatedPoses();
    /// After them: the poses interpolated at the frame's time.
    void ShowInterpolatedPoses();
    void ShowSimulatedPose(Rigidbody& body);
    void BeginInterpolation();
    void EndInterpolation();
    static btTransform ColliderPose(const Collider& collider);
    static btTransform BodyPose(const Rigidbody& body);

    World& m_World;
    std::unique_ptr<btDefaultCollisionConfiguration> m_Configuration;
    std::unique_ptr<btCollisionDispatcher> m_Dispatcher;
    std::unique_ptr<btBroadphaseInterface> m_Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_Solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_DynamicsWorld;
    std::unique_ptr<PairFilter> m_Filter;
    std::unique_ptr<btCollisionShape> m_EmptyShape;
    std::vector<Collider*> m_Colliders;
    std::vector<Rigidbody*> m_Bodies;
    ContactTracker m_Contacts;
    std::vector<Collider*> m_QueryResults;
    std::array<std::uint32_t, 32> m_LayerMasks{};
    glm::vec3 m_Gravity{0.0f, -9.81f, 0.0f};
    bool m_AttachmentsDirty = true;
    bool m_Stepping = false;
};

} // namespace engine
