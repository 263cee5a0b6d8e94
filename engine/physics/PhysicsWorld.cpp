/*
 * Runs the Bullet simulation behind the engine's colliders and rigidbodies. Adding one only marks
 * it dirty; Flush later turns what is dirty into Bullet objects, at the start of a step and of the
 * spatial queries. Step then applies the inputs gathered on the bodies, advances Bullet once,
 * writes poses back to the transforms and lets the contact tracker call the hooks. Transform
 * version numbers tell a move by game code from one written here. Around the fixed steps,
 * interpolated bodies are shown between their last two simulated poses and then put back.
 */
#include "engine/physics/PhysicsWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <cmath>

namespace engine
{

using bullet::Pose;
using bullet::ToBullet;
using bullet::ToGlm;

namespace
{
// Bullet draws manifolds and collision algorithms from fixed pools; a pitch needs a few dozen.
constexpr int PoolSize = 1024;
// Impacts slower than this do not bounce, so resting bodies settle instead of buzzing.
constexpr float BounceThreshold = 2.0f;
// Below these speeds (m/s, rad/s) for two seconds a body falls asleep; low enough that a slowly
// rolling ball keeps rolling.
constexpr float LinearSleepThreshold = 0.05f;
constexpr float AngularSleepThreshold = 0.1f;
constexpr float ScaleEpsilon = 1e-5f;

// Packs both combine rules into one user integer of the Bullet object: friction in bits 0 to 3,
// bounce from bit 4 up. Minimum friction (2) with Maximum bounce (3) gives 2 | 48 = 50;
// CombinedFriction reads 50 & 15 = 2 and CombinedRestitution (50 >> 4) & 15 = 3. A rule numbered
// 16 or higher would not fit.
constexpr int MaterialBits(const PhysicMaterial& material)
{
    return static_cast<int>(material.FrictionCombine) | (static_cast<int>(material.BounceCombine) << 4);
}

// Bullet calls this through a plain function pointer with no world to ask, so all it needs has to
// sit on the two objects, where ApplyMaterial put it.
btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b)
{
    return PhysicMaterial::Combine(
        a->getFriction(), static_cast<PhysicMaterialCombine>(a->getUserIndex2() & 15), b->getFriction(),
        static_cast<PhysicMaterialCombine>(b->getUserIndex2() & 15));
}

btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b)
{
    return PhysicMaterial::Combine(
        a->getRestitution(), static_cast<PhysicMaterialCombine>((a->getUserIndex2() >> 4) & 15),
        b->getRestitution(), static_cast<PhysicMaterialCombine>((b->getUserIndex2() >> 4) & 15));
}

/// The constraint solver with its work lists sized up front: they otherwise grow, a little at a
/// time, whenever a step has more contacts than any before it, which allocates in the middle of play.
class PreparedSolver final : public btSequentialImpulseConstraintSolver
{
public:
    PreparedSolver()
    {
        // A starting size, not a limit: a step with more contacts still grows the lists.
        constexpr int Contacts = 256;
        m_tmpSolverBodyPool.reserve(Contacts);
        m_tmpSolverContactConstraintPool.reserve(Contacts);
        m_tmpSolverContactFrictionConstraintPool.reserve(2 * Contacts);
        m_orderTmpConstraintPool.reserve(Contacts);
        m_orderFrictionConstraintPool.reserve(2 * Contacts);
    }
};

/// Bullet's dispatcher with the tracker that its pair pass hands trigger pairs to.
class TrackingDispatcher final : public btCollisionDispatcher
{
public:
    TrackingDispatcher(btCollisionConfiguration* configuration, ContactTracker& tracker)
        : btCollisionDispatcher(configuration), Tracker(tracker)
    {
    }
    ContactTracker& Tracker;
};

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info)
{
    const auto& a = *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto& b = *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // Sleeping or not, a trigger's overlaps are looked at every step: they are cheap to test and
    // a pair that went unlooked-at would read as ended.
    if (ContactTracker::IsTrigger(a) || ContactTracker::IsTrigger(b))
    {
        // The cast holds because the PhysicsWorld constructor installs this callback on a
        // TrackingDispatcher. Returning here means Bullet builds no manifold for the pair; the
        // tracker does its own overlap test.
        static_cast<TrackingDispatcher&>(dispatcher).Tracker.TestTriggerPair(a, b);
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

/// Bullet's damping factor that shrinks a velocity by 1 / (1 + drag * step) per step.
float DampingFor(float drag, float step)
{
    if (drag <= 0.0f || step <= 0.0f) return 0.0f;
    // Bullet multiplies a velocity by (1 - damping) ^ step, so the wanted factor is raised to 1 /
    // step to cancel that power. With drag 1 and a step of 0.02 s, kept = 1.02 ^ -50, about
    // 0.3715, and damping is about 0.6285; per step 0.3715 ^ 0.02 gives 0.98 = 1 / 1.02 again. The
    // guard above keeps a zero step out of the division.
    const float kept = std::pow(1.0f + drag * step, -1.0f / step);
    return std::clamp(1.0f - kept, 0.0f, 1.0f);
}

bool SameScale(const glm::vec3& a, const glm::vec3& b)
{
    const glm::vec3 d = glm::abs(a - b);
    return d.x <= ScaleEpsilon && d.y <= ScaleEpsilon && d.z <= ScaleEpsilon;
}

bool SameTransform(const btTransform& a, const btTransform& b)
{
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1. The origins may differ by just under 1e-5, whose square is the 1e-10 tested.
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-7f;
}

void ApplyMaterial(btCollisionObject& object, const PhysicMaterial& material)
{
    object.setFriction(material.Friction);
    object.setRestitution(material.Bounciness);
    object.setUserIndex2(MaterialBits(material));
}
} // namespace

namespace
{
std::vector<std::pair<int, int>>& DefaultIgnoredPairs()
{
    // A function-local static is built on first use, so the list is ready whatever order the
    // program's other statics are set up in.
    static std::vector<std::pair<int, int>> pairs;
    return pairs;
}
} // namespace

// Asked for every pair of bounds that meet in the broadphase, so kept where the filter can inline them.
inline PhysicsWorld::ObjectInfo PhysicsWorld::Describe(const btCollisionObject& object)
{
    // The tag says what the user pointer points at, so it is checked before the cast. A collider's
    // own object is not dynamic even when it is a trigger on a dynamic body, and a body's object
    // counts as solid only while it has solid colliders. An object with neither tag keeps
    // ObjectInfo's defaults.
    ObjectInfo info;
    if (object.getUserIndex() == ContactTracker::ColliderObjectTag)
    {
        const auto* collider = static_cast<const Collider*>(object.getUserPointer());
        info.Body = collider->m_Body;
        info.Layer = collider->GetGameObject().Layer();
        info.Trigger = collider->m_BuiltTrigger;
        info.Dynamic = false;
        info.Solid = !collider->m_BuiltTrigger;
    }
    else if (object.getUserIndex() == ContactTracker::BodyObjectTag)
    {
        const auto* body = static_cast<const Rigidbody*>(object.getUserPointer());
        info.Body = body;
        info.Layer = body->GetGameObject().Layer();
        info.Dynamic = true;
        info.Solid = !body->m_Solids.empty();
    }
    return info;
}

// Refuses, in order: two colliders with no body; two parts of the same body; an object that is
// neither trigger nor solid, such as a body without solid colliders; two solids of which neither
// is dynamic, such as a kinematic platform on static ground. Triggers are exempt from that last
// rule, so a trigger on a body still meets static colliders. The layers decide the rest.
inline bool PhysicsWorld::Accepts(const btCollisionObject& a, const btCollisionObject& b) const
{
    const ObjectInfo x = Describe(a);
    const ObjectInfo y = Describe(b);
    if (!x.Body && !y.Body) return false;
    if (x.Body == y.Body) return false;
    if (!x.Trigger && !x.Solid) return false;
    if (!y.Trigger && !y.Solid) return false;
    if (!x.Trigger && !y.Trigger && !x.Dynamic && !y.Dynamic) return false;
    return LayersCollide(x.Layer, y.Layer);
}

/// The pair rules, asked by Bullet's broadphase whenever two bounding boxes start to overlap.
class PhysicsWorld::PairFilter final : public btOverlapFilterCallback
{
public:
    explicit PairFilter(const PhysicsWorld& physics) : m_Physics(physics) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override
    {
        return m_Physics.Accepts(*static_cast<const btCollisionObject*>(a->m_clientObject),
                                 *static_cast<const btCollisionObject*>(b->m_clientObject));
    }

private:
    const PhysicsWorld& m_Physics;
};

PhysicsWorld::PhysicsWorld(World& world) : m_World(world)
{
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = PoolSize;
    info.m_defaultMaxCollisionAlgorithmPoolSize = PoolSize;
    m_Configuration = std::make_unique<btDefaultCollisionConfiguration>(info);
    m_Dispatcher = std::make_unique<TrackingDispatcher>(m_Configuration.get(), m_Contacts);
    m_Dispatcher->setNearCallback(&NearCallback);
    // One contact-breaking distance for every pair, so "touching" means the same for small and large shapes.
    m_Dispatcher->setDispatcherFlags(0);
    m_Broadphase = std::make_unique<btDbvtBroadphase>();
    m_Solver = std::make_unique<PreparedSolver>();
    m_DynamicsWorld = std::make_unique<btDiscreteDynamicsWorld>(m_Dispatcher.get(), m_Broadphase.get(),
                                                                m_Solver.get(), m_Configuration.get());
    m_DynamicsWorld->setGravity(ToBullet(m_Gravity));
    // Static objects sleep; their bounds are refreshed by hand when game code moves them.
    m_DynamicsWorld->setForceUpdateAllAabbs(false);
    m_DynamicsWorld->getSolverInfo().m_restitutionVelocityThreshold = BounceThreshold;
    m_Filter = std::make_unique<PairFilter>(*this);
    m_DynamicsWorld->getPairCache()->setOverlapFilterCallback(m_Filter.get());
    m_EmptyShape = std::make_unique<btEmptyShape>();
    // The masks start from AllLayers and the default pairs are then cut out. The dynamics world
    // and the filter have to exist by now, because IgnoreLayerCollision also walks the world's
    // pair cache.
    m_LayerMasks.fill(AllLayers);
    for (const auto& [a, b] : DefaultIgnoredPairs())
        IgnoreLayerCollision(a, b);
    // These two are globals of Bullet, shared by every physics world in the process. Each world
    // installs the same stateless functions, so installing them again changes nothing.
    gCalculateCombinedFrictionCallback = &CombinedFriction;
    gCalculateCombinedRestitutionCallback = &CombinedRestitution;
    world.Phase(FramePhase::Physics).Add(Delegate<void()>(this, &PhysicsWorld::Step));
    world.Phase(FramePhase::BeforeFixedSteps)
        .Add(Delegate<void()>(this, &PhysicsWorld::RestoreSimulatedPoses));
    world.Phase(FramePhase::AfterFixedSteps)
        .Add(Delegate<void()>(this, &PhysicsWorld::ShowInterpolatedPoses));
}

PhysicsWorld::~PhysicsWorld()
{
    // The phases are left first, or they would go on calling into a destroyed object.
    m_World.Phase(FramePhase::Physics).Remove(Delegate<void()>(this, &PhysicsWorld::Step));
    m_World.Phase(FramePhase::BeforeFixedSteps)
        .Remove(Delegate<void()>(this, &PhysicsWorld::RestoreSimulatedPoses));
    m_World.Phase(FramePhase::AfterFixedSteps)
        .Remove(Delegate<void()>(this, &PhysicsWorld::ShowInterpolatedPoses));
    // Normally every collider and body has left with its object already; let go of any that remain.
    while (!m_Colliders.empty())
        RemoveCollider(*m_Colliders.back());
    while (!m_Bodies.empty())
        RemoveBody(*m_Bodies.back());
    // The dynamics world uses the other four, so it goes first, and the dispatcher points at the
    // configuration, which goes last. The loops above have emptied the world by now; that matters
    // because its btRigidBody objects belong to the colliders and bodies, not to it.
    m_DynamicsWorld.reset();
    m_Solver.reset();
    m_Broadphase.reset();
    m_Dispatcher.reset();
    m_Configuration.reset();
}

// ---------------------------------------------------------------------------------------------
// Membership

void PhysicsWorld::AddCollider(Collider& collider)
{
    // Only records the collider; its Bullet object comes with the next Flush, once the body it
    // belongs to has been looked up.
    if (collider.m_Physics) return;
    collider.m_Physics = this;
    collider.m_Body = nullptr;
    collider.m_Placement = Collider::Placement::None;
    collider.m_Dirty = true;
    collider.m_ParentSeen = collider.GetTransform().Parent();
    m_Colliders.push_back(&collider);
    m_AttachmentsDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& collider)
{
    // Unbuild comes first because it needs m_Body: a collider inside a compound takes the whole
    // body out of the world, and the next Flush builds that body again. Erasing the collider from
    // m_Attached keeps it out of that rebuild.
    Unbuild(collider);
    if (collider.m_Body) std::erase(collider.m_Body->m_Attached, &collider);
    m_Contacts.Forget(collider);
    std::erase(m_Colliders, &collider);
    collider.m_Body = nullptr;
    collider.m_Physics = nullptr;
}

void PhysicsWorld::AddBody(Rigidbody& body)
{
    if (body.m_Physics) return;
    body.m_Physics = this;
    body.m_Dirty = true;
    body.m_PropertiesDirty = true;
    body.m_SyncedVersion = 0;
    m_Bodies.push_back(&body);
    // Colliders below this body may have been static, or part of a body higher up, until now.
    m_AttachmentsDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& body)
{
    // With the compound taken apart first, the solids are already unplaced when the loop reaches
    // them, and Unbuild there only has to remove objects of their own, such as triggers. The
    // colliders stay in the world's list: m_AttachmentsDirty makes the next Flush give them to a
    // body higher up, or to none.
    UnbuildBody(body);
    for (Collider* collider : body.m_Attached)
    {
        Unbuild(*collider);
        collider->m_Body = nullptr;
    }
    body.m_Attached.clear();
    std::erase(m_Bodies, &body);
    body.m_Physics = nullptr;
    // Inputs not yet applied are dropped, so they can't act if the body is added again.
    body.m_HasTargetPosition = body.m_HasTargetRotation = false;
    body.m_PendingForce = body.m_PendingImpulse = glm::vec3(0.0f);
    body.m_PendingTorque = body.m_PendingAngularImpulse = body.m_PendingSpin = glm::vec3(0.0f);
    m_AttachmentsDirty = true;
}

// Walks from the collider's own object up through its parents and takes the first body that
// belongs to this world, so the nearest one wins. A body whose m_Physics is not this world is
// passed over and the search goes on above it.
Rigidbody* PhysicsWorld::FindBody(const Collider& collider) const
{
    for (const Transform* t = &collider.GetTransform(); t; t = t->Parent())
    {
        for (const auto& component : t->GetGameObject().Components())
        {
            auto* body = dynamic_cast<Rigidbody*>(component.get());
            if (body && body->m_Physics == this) return body;
        }
    }
    return nullptr;
}

void PhysicsWorld::ResolveAttachments()
{
    m_AttachmentsDirty = false;
    // Each m_Attached list is refilled in the order of m_Colliders. That order carries over to
    // m_Solids, so it also settles which collider's material the body takes.
    for (Rigidbody* body : m_Bodies)
        body->m_Attached.clear();
    for (Collider* collider : m_Colliders)
    {
        collider->m_ParentSeen = collider->GetTransform().Parent();
        Rigidbody* body = FindBody(*collider);
        if (body != collider->m_Body)
        {
            // Has to run while m_Body still names the old body, whose compound may hold this
            // collider. Both the old and the new body are then marked, as one loses a part and the
            // other gains it.
            Unbuild(*collider);
            if (collider->m_Body) collider->m_Body->m_Dirty = true;
            collider->m_Body = body;
            if (body) body->m_Dirty = true;
        }
        if (body) body->m_Attached.push_back(collider);
    }
}

// ---------------------------------------------------------------------------------------------
// Building Bullet objects

bool PhysicsWorld::WantsCompound(const Collider& collider)
{
    // Solid colliders of a dynamic body are merged into that body's single Bullet object.
    // Triggers, colliders of kinematic bodies and colliders with no body get an object of their
    // own from BuildOwn.
    return collider.m_Body && !collider.m_Body->m_IsKinematic && !collider.m_IsTrigger;
}

// The world scale is handed to the shape because the poses given to Bullet carry only position and
// rotation; a change of scale therefore needs a new shape. m_ScaleVersion tells Flush that this
// transform version has been checked. False means CreateShape gave nothing, and the next call
// tries again.
bool PhysicsWorld::EnsureShape(Collider& collider)
{
    if (collider.m_Shape && !collider.m_ShapeDirty) return true;
    const Transform& transform = collider.GetTransform();
    collider.m_BuiltScale = transform.LossyScale();
    collider.m_ScaleVersion = transform.Version();
    collider.m_Shape = collider.CreateShape(collider.m_BuiltScale);
    collider.m_ShapeDirty = false;
    return collider.m_Shape != nullptr;
}

btTransform PhysicsWorld::ColliderPose(const Collider& collider)
{
    const Transform& t = collider.GetTransform();
    return Pose(t.TransformPoint(collider.LocalCenter()), t.Rotation());
}

btTransform PhysicsWorld::BodyPose(const Rigidbody& body)
{
    const Transform& t = body.GetTransform();
    return Pose(t.Position(), t.Rotation());
}

// The Bullet object is made once and reused by later builds. It has to be out of the world when
// this runs, which Flush sees to by unbuilding dirty colliders first. Without a motion state,
// poses go in and out through its world transform.
void PhysicsWorld::BuildOwn(Collider& collider)
{
    collider.m_Dirty = false;
    if (!EnsureShape(collider)) return;
    if (!collider.m_Object)
    {
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, collider.m_Shape.get());
        collider.m_Object = std::make_unique<btRigidBody>(info);
        collider.m_Object->setUserIndex(ContactTracker::ColliderObjectTag);
        collider.m_Object->setUserPointer(&collider);
    }
    btRigidBody& object = *collider.m_Object;
    object.setCollisionShape(collider.m_Shape.get());
    // Zero mass makes Bullet mark the object static, so the flags are set after it.
    object.setMassProps(0.0f, btVector3(0, 0, 0));
    // A solid collider of any body moves with it (kinematic to Bullet, so it is never pushed and
    // pushes with the body's motion); one with no body is static. A trigger pushes nothing and has
    // no motion for Bullet to work out: static to Bullet even on a body, only kept awake, so that
    // its bounds follow it.
    const bool kinematic = collider.m_Body && !collider.m_IsTrigger;
    int flags = kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (collider.m_IsTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object.setCollisionFlags(flags);
    ApplyMaterial(object, collider.m_Material);
    const btTransform pose = ColliderPose(collider);
    object.setWorldTransform(pose);
    // Bullet takes a kinematic object's velocity from the gap between these two poses; equal poses
    // mean no motion.
    object.setInterpolationWorldTransform(pose);
    object.setLinearVelocity(btVector3(0, 0, 0));
    object.setAngularVelocity(btVector3(0, 0, 0));
    object.forceActivationState(collider.m_Body ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    m_DynamicsWorld->addRigidBody(&object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Bullet puts what it takes for static to sleep.
    if (collider.m_Body) object.forceActivationState(DISABLE_DEACTIVATION);
    collider.m_Placement = Collider::Placement::Own;
    collider.m_BuiltTrigger = collider.m_IsTrigger;
    collider.m_SyncedVersion = collider.GetTransform().Version();
}

// An object of its own simply leaves the world. A collider in a compound can't leave alone:
// UnbuildBody takes the whole body out and marks its other solids dirty too, and the body is
// flagged for the next build. Either way m_Object and m_Shape are kept for reuse.
void PhysicsWorld::Unbuild(Collider& collider)
{
    if (collider.m_Placement == Collider::Placement::Own)
        m_DynamicsWorld->removeRigidBody(collider.m_Object.get());
    else if (collider.m_Placement == Collider::Placement::Compound && collider.m_Body)
    {
        UnbuildBody(*collider.m_Body);
        collider.m_Body->m_Dirty = true;
    }
    collider.m_Placement = Collider::Placement::None;
    collider.m_Dirty = true;
}

// Expects the body to have been through UnbuildBody, which empties the compound: children are only
// appended here, so a second build on top would double them.
void PhysicsWorld::BuildBody(Rigidbody& body)
{
    body.m_Dirty = false;
    body.m_BuiltKinematic = body.m_IsKinematic;
    body.m_SyncedVersion = body.GetTransform().Version();
    // A kinematic body's colliders are kinematic objects of their own; it needs nothing more.
    if (body.m_IsKinematic) return;
    if (!body.m_Body)
    {
        // Mass 1 and the empty shape only stand in until the real ones are set further down.
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, m_EmptyShape.get());
        body.m_Body = std::make_unique<btRigidBody>(info);
        body.m_Body->setUserIndex(ContactTracker::BodyObjectTag);
        body.m_Body->setUserPointer(&body);
    }
    body.m_Solids.clear();
    for (Collider* collider : body.m_Attached)
    {
        // Positions in m_Solids match the child numbers of the compound, which SyncPoses relies
        // on, so a collider that yields no shape is left out of both.
        if (collider->m_IsTrigger || !EnsureShape(*collider)) continue;
        body.m_Solids.push_back(collider);
        collider->m_Placement = Collider::Placement::Compound;
        collider->m_BuiltTrigger = false;
        collider->m_Dirty = false;
        collider->m_SyncedVersion = collider->GetTransform().Version();
    }

    const btTransform bodyPose = BodyPose(body);
    btCollisionShape* shape = m_EmptyShape.get();
    // A single collider centred on the body's own object shares the body's pose, so its shape
    // serves directly. An offset centre, a collider on a child object or a second collider needs
    // child transforms, hence the compound.
    if (body.m_Solids.size() == 1 && &body.m_Solids[0]->GetGameObject() == &body.GetGameObject() &&
        body.m_Solids[0]->LocalCenter() == glm::vec3(0.0f))
        shape = body.m_Solids[0]->m_Shape.get();
    else if (!body.m_Solids.empty())
    {
        if (!body.m_Compound)
            body.m_Compound =
                std::make_unique<btCompoundShape>(false, static_cast<int>(body.m_Solids.size()));
        // Child poses are relative to the body: with the body at (2, 0, 0) and a collider at (3,
        // 1, 0), neither rotated, the child sits at (1, 1, 0).
        const btTransform toLocal = bodyPose.inverse();
        for (Collider* collider : body.m_Solids)
            body.m_Compound->addChildShape(toLocal * ColliderPose(*collider), collider->m_Shape.get());
        shape = body.m_Compound.get();
    }

    btRigidBody& object = *body.m_Body;
    object.setCollisionShape(shape);
    object.setCollisionFlags(body.m_Solids.empty() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
    // One material per Bullet body: the first solid collider's.
    ApplyMaterial(object, body.m_Solids.empty() ? PhysicMaterial{} : body.m_Solids[0]->m_Material);
    // Needs the shape set above, from which it takes the inertia and the sweep sizes.
    ApplyProperties(body);
    object.setWorldTransform(bodyPose);
    object.setInterpolationWorldTransform(bodyPose);
    object.setLinearVelocity(ToBullet(body.m_Velocity));
    object.setAngularVelocity(ToBullet(body.m_AngularVelocity));
    object.clearForces();
    object.forceActivationState(ACTIVE_TAG);
    object.setDeactivationTime(0.0f);
    m_DynamicsWorld->addRigidBody(&object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (!body.m_UseGravity) object.setGravity(btVector3(0, 0, 0));
    body.m_InWorld = true;
}

void PhysicsWorld::UnbuildBody(Rigidbody& body)
{
    if (body.m_InWorld)
    {
        // A rebuild of a moving body (a collider added, say) keeps it moving.
        if (!body.m_VelocitySet) body.m_Velocity = ToGlm(body.m_Body->getLinearVelocity());
        body.m_AngularVelocity = ToGlm(body.m_Body->getAngularVelocity());
        m_DynamicsWorld->removeRigidBody(body.m_Body.get());
        body.m_InWorld = false;
    }
    // Bullet fills the slot of a removed child with the last one, so taking the last each time
    // moves nothing. The compound only points at the shapes, which stay with their colliders.
    if (body.m_Compound)
        while (body.m_Compound->getNumChildShapes() > 0)
            body.m_Compound->removeChildShapeByIndex(body.m_Compound->getNumChildShapes() - 1);
    // A collider may replace its shape before the next build, so the body must not go on pointing
    // at the old one.
    if (body.m_Body) body.m_Body->setCollisionShape(m_EmptyShape.get());
    for (Collider* collider : body.m_Solids)
    {
        collider->m_Placement = Collider::Placement::None;
        collider->m_Dirty = true;
    }
    body.m_Solids.clear();
}

void PhysicsWorld::ApplyProperties(Rigidbody& body)
{
    body.m_PropertiesDirty = false;
    if (!body.m_Body) return;
    btRigidBody& object = *body.m_Body;
    // A mass of 0 would make the body static in Bullet, so it is kept above that.
    const float mass = std::max(body.m_Mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    // Without solid colliders there is no shape to take inertia from, so the body turns like a
    // solid ball of radius 1, with 2/5 of its mass: mass 5 gives 2 on each axis. An inertia of 0
    // would mean to Bullet that no torque can turn it.
    if (body.m_Solids.empty())
        inertia = btVector3(1, 1, 1) * (0.4f * mass);
    else
        object.getCollisionShape()->calculateLocalInertia(mass, inertia);
    object.setMassProps(mass, inertia);
    const float step = m_World.GetClock().FixedDeltaTime;
    object.setDamping(DampingFor(body.m_Drag, step), DampingFor(body.m_AngularDrag, step));
    const RigidbodyConstraints c = body.m_Constraints;
    // A factor of 0 cancels motion along that world axis, 1 leaves it free.
    object.setLinearFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                                     HasFlag(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                                     HasFlag(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f));
    object.setAngularFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                                      HasFlag(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                                      HasFlag(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f));
    object.updateInertiaTensor();
    if (body.m_UseGravity)
    {
        object.setFlags(object.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        object.setGravity(ToBullet(m_Gravity));
    }
    else
    {
        // The flag keeps addRigidBody from giving the body the world's gravity, as it does for
        // other dynamic bodies.
        object.setFlags(object.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        object.setGravity(btVector3(0, 0, 0));
    }
    object.setSleepingThresholds(LinearSleepThreshold, AngularSleepThreshold);
    // Sweep fast bodies so that a kicked ball cannot step through a thin post between two steps.
    if (!body.m_Solids.empty())
    {
        btVector3 lo, hi;
        object.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        // The smallest half extent sets both values. A ball of radius 0.11 is swept once it moves
        // more than 0.11 in a step, using an inner sphere of radius 0.055; with steps of 0.02 s
        // that begins at 5.5 m/s.
        const btVector3 half = (hi - lo) * 0.5f;
        const float smallest = std::min({half.x(), half.y(), half.z()});
        object.setCcdMotionThreshold(smallest);
        object.setCcdSweptSphereRadius(smallest * 0.5f);
    }
}

// Order matters: parents and scales are checked, attachments are settled, the dirty bodies are all
// taken apart, and only then are bodies built, followed by colliders with objects of their own.
// Taking apart first keeps a collider that changes bodies from being in two compounds at once.
// Both routes end in SyncPoses.
void PhysicsWorld::Flush()
{
    // One pass for both: working out attachments again leaves the shapes alone.
    bool anyDirty = false;
    for (Collider* collider : m_Colliders)
    {
        const Transform& t = collider->GetTransform();
        if (t.Parent() != collider->m_ParentSeen) m_AttachmentsDirty = true;
        // A new version may only mean a move, so the scale itself is compared before a shape is
        // given up. Position and rotation are left to SyncPoses.
        if (t.Version() != collider->m_ScaleVersion)
        {
            collider->m_ScaleVersion = t.Version();
            if (collider->m_Shape && !SameScale(t.LossyScale(), collider->m_BuiltScale))
            {
                collider->m_ShapeDirty = true;
                collider->m_Dirty = true;
            }
        }
        anyDirty |= collider->m_Dirty;
    }
    if (m_AttachmentsDirty)
    {
        ResolveAttachments();
        anyDirty = true;
    }
    for (const Rigidbody* body : m_Bodies)
        anyDirty |= body->m_Dirty;
    if (!anyDirty)
    {
        // Nothing to take apart or build, most steps: at most new properties to hand over.
        for (Rigidbody* body : m_Bodies)
            if (body->m_PropertiesDirty) ApplyProperties(*body);
        SyncPoses();
        return;
    }
    for (Collider* collider : m_Colliders)
    {
        if (!collider->m_Dirty) continue;
        if (collider->m_Placement != Collider::Placement::None) Unbuild(*collider);
        // A collider bound for a compound has no object of its own to build; its body is rebuilt
        // instead.
        if (WantsCompound(*collider)) collider->m_Body->m_Dirty = true;
    }
    for (Rigidbody* body : m_Bodies)
        if (body->m_Dirty) UnbuildBody(*body);
    for (Rigidbody* body : m_Bodies)
    {
        if (body->m_Dirty)
            BuildBody(*body);
        else if (body->m_PropertiesDirty)
            ApplyProperties(*body);
    }
    // Solids of dynamic bodies were placed by BuildBody. Those that UnbuildBody released from a
    // body now turned kinematic are still dirty and get their own objects here.
    for (Collider* collider : m_Colliders)
        if (collider->m_Dirty && !WantsCompound(*collider)) BuildOwn(*collider);
    SyncPoses();
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::SyncPoses()
{
    for (Rigidbody* body : m_Bodies)
    {
        if (!body->m_InWorld) continue;
        const Transform& t = body->GetTransform();
        // A different version means the transform changed since it was last matched with Bullet;
        // WriteBack records the version it produces, so its own writes don't come back as moves.
        // Waking the body matters because a sleeping one would hang wherever it was put.
        if (t.Version() != body->m_SyncedVersion)
        {
            const btTransform pose = BodyPose(*body);
            body->m_Body->setWorldTransform(pose);
            body->m_Body->setInterpolationWorldTransform(pose);
            body->m_Body->activate(true);
            body->m_SyncedVersion = t.Version();
        }
        // Only a compound has children to move; a body on a single shape or the empty one is done.
        if (body->m_Body->getCollisionShape() != body->m_Compound.get()) continue;
        // Colliders on animated children of a dynamic body follow their child.
        const btTransform toLocal = BodyPose(*body).inverse();
        for (std::size_t i = 0; i < body->m_Solids.size(); ++i)
        {
            Collider& collider = *body->m_Solids[i];
            const std::uint64_t version = collider.GetTransform().Version();
            if (&collider.GetGameObject() == &body->GetGameObject() || version == collider.m_SyncedVersion)
                continue;
            collider.m_SyncedVersion = version;
            const btTransform local = toLocal * ColliderPose(collider);
            // A new version does not prove that the child moved relative to the body, so the poses
            // are compared before the compound is updated and its bounds worked out again.
            if (!SameTransform(local, body->m_Compound->getChildTransform(static_cast<int>(i))))
                body->m_Compound->updateChildTransform(static_cast<int>(i), local, true);
        }
    }
    for (Collider* collider : m_Colliders)
    {
        if (collider->m_Placement != Collider::Placement::Own) continue;
        const std::uint64_t version = collider->GetTransform().Version();
        if (version == collider->m_SyncedVersion) continue;
        collider->m_SyncedVersion = version;
        const btTransform pose = ColliderPose(*collider);
        btRigidBody& object = *collider->m_Object;
        object.setWorldTransform(pose);
        // A move by hand is a jump, not a motion: no velocity to push others with.
        object.setInterpolationWorldTransform(pose);
        // Objects on a body are kept awake, so Bullet refreshes their bounds itself. A static one
        // sleeps, and without this its bounds would stay at the old place, where pairs and queries
        // would look for it.
        if (!collider->m_Body) m_DynamicsWorld->updateSingleAabb(&object);
    }
}

void PhysicsWorld::DriveKinematic(Rigidbody& body, float dt)
{
    if (!body.m_HasTargetPosition && !body.m_HasTargetRotation)
    {
        body.m_Velocity = glm::vec3(0.0f);
        body.m_AngularVelocity = glm::vec3(0.0f);
        return;
    }
    const Transform& t = body.GetTransform();
    const glm::vec3 position = t.Position();
    const glm::quat rotation = t.Rotation();
    const glm::vec3 targetPosition = body.m_HasTargetPosition ? body.m_TargetPosition : position;
    const glm::quat targetRotation = body.m_HasTargetRotation ? body.m_TargetRotation : rotation;
    // The velocity that covers the distance in one step: 0.1 m in 0.02 s gives 5 m/s. dt must not
    // be 0.
    body.m_Velocity = (targetPosition - position) / dt;
    glm::quat turn = targetRotation * glm::inverse(rotation);
    // Negating a quaternion keeps the rotation, and with w = cos(angle / 2) not negative the turn
    // goes the shorter way, at most 180 degrees. For a quarter turn sine and w are both about
    // 0.707, atan2 gives 0.785, doubled 1.571 rad, and over 0.02 s that is about 78.5 rad/s. With
    // a sine of 1e-7 or less there is no usable axis, so the spin is 0.
    if (turn.w < 0.0f) turn = -turn;
    const glm::vec3 axis(turn.x, turn.y, turn.z);
    const float sine = glm::length(axis);
    body.m_AngularVelocity =
        sine > 1e-7f ? axis / sine * (2.0f * std::atan2(sine, turn.w) / dt) : glm::vec3(0.0f);
    const btTransform now = Pose(position, rotation);
    const btTransform target = Pose(targetPosition, targetRotation);
    // Each collider keeps its place on the body; Bullet derives the push velocity from the
    // interpolation pose (where it is) to the world pose (where it ends the step).
    const btTransform delta = target * now.inverse();
    for (Collider* collider : body.m_Attached)
    {
        if (collider->m_Placement != Collider::Placement::Own) continue;
        btRigidBody& object = *collider->m_Object;
        const btTransform current = object.getWorldTransform();
        object.setInterpolationWorldTransform(current);
        object.setWorldTransform(delta * current);
    }
}

void PhysicsWorld::ApplyInputs(float dt)
{
    for (Rigidbody* body : m_Bodies)
    {
        if (body->m_IsKinematic)
        {
            // The target flags stay set here because WriteBack still needs them to place the
            // transform; it clears them afterwards.
            DriveKinematic(*body, dt);
            continue;
        }
        if (body->m_InWorld)
        {
            btRigidBody& object = *body->m_Body;
            bool wake = body->m_WakeRequested;
            if (body->m_HasTargetPosition || body->m_HasTargetRotation)
            {
                // A target on a dynamic body is a jump, so both poses are set. Whichever of
                // position and rotation was not asked for comes from the transform.
                const Transform& t = body->GetTransform();
                const btTransform pose =
                    Pose(body->m_HasTargetPosition ? body->m_TargetPosition : t.Position(),
                         body->m_HasTargetRotation ? body->m_TargetRotation : t.Rotation());
                object.setWorldTransform(pose);
                object.setInterpolationWorldTransform(pose);
                wake = true;
            }
            if (body->m_VelocitySet)
            {
                // A velocity set by game code replaces the current one first, so the impulses
                // below add to it.
                object.setLinearVelocity(ToBullet(body->m_Velocity));
                wake = true;
            }
            // Compared with zero so that a body without inputs is not woken and can fall asleep.
            if (body->m_PendingImpulse != glm::vec3(0.0f) || body->m_PendingForce != glm::vec3(0.0f) ||
                body->m_PendingTorque != glm::vec3(0.0f) ||
                body->m_PendingAngularImpulse != glm::vec3(0.0f) || body->m_PendingSpin != glm::vec3(0.0f))
            {
                object.applyCentralImpulse(ToBullet(body->m_PendingImpulse));
                object.applyCentralForce(ToBullet(body->m_PendingForce));
                object.applyTorque(ToBullet(body->m_PendingTorque));
                object.applyTorqueImpulse(ToBullet(body->m_PendingAngularImpulse));
                // The angular factor leaves out spin about frozen axes, which setAngularVelocity
                // does not do itself.
                object.setAngularVelocity(object.getAngularVelocity() +
                                          ToBullet(body->m_PendingSpin) * object.getAngularFactor());
                wake = true;
            }
            if (wake) object.activate(true);
            // Taken after the inputs and before Bullet steps, so it still holds the speed of
            // approach that a contact's solving will change.
            body->m_PreStepVelocity = ToGlm(object.getLinearVelocity());
        }
        body->m_HasTargetPosition = body->m_HasTargetRotation = false;
        body->m_VelocitySet = false;
        body->m_WakeRequested = false;
        body->m_PendingForce = body->m_PendingImpulse = glm::vec3(0.0f);
        body->m_PendingTorque = body->m_PendingAngularImpulse = body->m_PendingSpin = glm::vec3(0.0f);
    }
}

void PhysicsWorld::WriteBack()
{
    for (Rigidbody* body : m_Bodies)
    {
        Transform& t = body->GetTransform();
        if (body->m_IsKinematic)
        {
            if (body->m_HasTargetPosition || body->m_HasTargetRotation)
            {
                // The transform takes the target itself, not a pose read back: in Bullet a
                // kinematic body exists only as the separate objects of its colliders.
                t.SetPositionAndRotation(body->m_HasTargetPosition ? body->m_TargetPosition : t.Position(),
                                         body->m_HasTargetRotation ? body->m_TargetRotation : t.Rotation());
                // Its colliders are already where the move put them.
                for (Collider* collider : body->m_Attached)
                    if (collider->m_Placement == Collider::Placement::Own)
                        collider->m_SyncedVersion = collider->GetTransform().Version();
            }
            body->m_SyncedVersion = t.Version();
            body->m_HasTargetPosition = body->m_HasTargetRotation = false;
            body->m_VelocitySet = false;
            body->m_WakeRequested = false;
            body->m_PendingForce = body->m_PendingImpulse = glm::vec3(0.0f);
            body->m_PendingTorque = body->m_PendingAngularImpulse = body->m_PendingSpin = glm::vec3(0.0f);
            continue;
        }
        if (!body->m_InWorld) continue;
        const btRigidBody& object = *body->m_Body;
        body->m_Velocity = ToGlm(object.getLinearVelocity());
        body->m_AngularVelocity = ToGlm(object.getAngularVelocity());
        // A sleeping body's pose is not written, so its transform's version stays as it is and the
        // transform doesn't look moved.
        if (!object.isActive()) continue;
        const btTransform& pose = object.getWorldTransform();
        t.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
        body->m_SyncedVersion = t.Version();
    }
}

void PhysicsWorld::Step()
{
    if (m_Stepping) return;
    m_Stepping = true;
    const float dt = m_World.GetClock().FixedDeltaTime;
    // Has to read the transforms before WriteBack changes them: the pose the last step ended on is
    // where this step's motion starts.
    BeginInterpolation();
    Flush();
    ApplyInputs(dt);
    m_Contacts.BeginStep();
    // With 0 substeps Bullet takes a single step of dt and skips its own time accumulator, so how
    // often to step is left to whoever runs this phase.
    m_DynamicsWorld->stepSimulation(dt, 0, dt);
    WriteBack();
    // Before the hooks: a pose they set is a jump, not a motion to draw in between.
    EndInterpolation();
    m_Contacts.Gather(*m_Dispatcher);
    // Still stepping while the hooks run: a hook may query the world, but not step it again.
    m_Contacts.Dispatch();
    m_Stepping = false;
}

// ---------------------------------------------------------------------------------------------
// Pair rules, layers, queries

void PhysicsWorld::SetDefaultIgnoredPairs(std::vector<std::pair<int, int>> pairs)
{
    // Only the constructor reads this list, so worlds that already exist keep their masks.
    DefaultIgnoredPairs() = std::move(pairs);
}

bool PhysicsWorld::LayerInMask(int layer, std::uint32_t mask)
{
    // A layer outside 0 to 31 is in no mask, so queries miss it, whereas LayersCollide lets such a
    // layer collide with everything. The range test also keeps the shift defined.
    return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const
{
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) return true;
    return (m_LayerMasks[static_cast<std::size_t>(layerA)] & (1u << layerB)) != 0;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const
{
    return !LayersCollide(layerA, layerB);
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) return;
    // Both masks are changed, since LayersCollide looks only at the first layer's. Ignoring layers
    // 2 and 5 clears bit 5 in mask 2 and bit 2 in mask 5.
    auto set = [&](int a, int b)
    {
        std::uint32_t& mask = m_LayerMasks[static_cast<std::size_t>(a)];
        mask = ignore ? (mask & ~(1u << b)) : (mask | (1u << b));
    };
    set(layerA, layerB);
    set(layerB, layerA);
    if (!ignore)
    {
        // Bullet offers a pair only when two bounds start to overlap; re-adding every object makes
        // it offer those that overlap already.
        for (Collider* collider : m_Colliders)
            collider->m_Dirty = true;
        for (Rigidbody* body : m_Bodies)
            body->m_Dirty = true;
        return;
    }
    // Pairs that already overlap end now rather than when they next separate.
    struct Cleaner final : btOverlapCallback
    {
        const PhysicsWorld* Physics = nullptr;
        bool processOverlap(btBroadphasePair& pair) override
        {
            // True tells Bullet to remove the pair; Accepts already sees the new masks.
            return !Physics->Accepts(*static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject),
                                     *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject));
        }
    };
    Cleaner cleaner;
    cleaner.Physics = this;
    m_DynamicsWorld->getPairCache()->processAllOverlappingPairs(&cleaner, m_Dispatcher.get());
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, std::uint32_t layerMask, bool hitTriggers)
{
    hit = RaycastHit{};
    const float length = glm::length(direction);
    // The negated comparisons refuse NaN as well. The hit has been reset by now, so a miss leaves
    // no old values in it.
    if (!(length > 1e-8f) || !(maxDistance > 0.0f)) return false;
    Flush();
    // Flush may have moved or rebuilt objects since the last step, so the bounds are refreshed
    // before the ray is tested against them.
    m_DynamicsWorld->updateAabbs();
    const btVector3 from = ToBullet(origin);
    const btVector3 to = ToBullet(origin + direction / length * maxDistance);

    struct Callback final : btCollisionWorld::ClosestRayResultCallback
    {
        Callback(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
        std::uint32_t Mask = AllLayers;
        bool Triggers = false;
        int ChildIndex = -1;
        bool needsCollision(btBroadphaseProxy* proxy) const override
        {
            const ObjectInfo info = Describe(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
            // Triggers count only when asked for; anything else has to be solid, which rules out a
            // body without solid colliders. This takes the place of Bullet's own group test.
            if (info.Trigger ? !Triggers : !info.Solid) return false;
            return LayerInMask(info.Layer, Mask);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
        {
            // For a compound, Bullet passes the child's number as the triangle index, and
            // ColliderOf needs it to pick the collider. Bullet reports a result only if it is
            // closer than the last, so the number kept belongs to the closest hit.
            ChildIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
        }
    };
    Callback callback(from, to);
    callback.Mask = layerMask;
    callback.Triggers = hitTriggers;
    m_DynamicsWorld->rayTest(from, to, callback);
    if (!callback.hasHit()) return false;
    Collider* collider = ContactTracker::ColliderOf(*callback.m_collisionObject, callback.ChildIndex);
    if (!collider) return false;
    hit.HitCollider = collider;
    hit.HitRigidbody = collider->m_Body;
    hit.Point = ToGlm(callback.m_hitPointWorld);
    hit.Normal = glm::normalize(ToGlm(callback.m_hitNormalWorld));
    // The ray is maxDistance long, so the fraction gives a distance whatever the length of
    // `direction`: 0.25 of 40 is 10.
    hit.Distance = callback.m_closestHitFraction * maxDistance;
    return true;
}

void PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& results,
                                 std::uint32_t layerMask, bool hitTriggers)
{
    if (!(radius > 0.0f)) return;
    Flush();
    m_DynamicsWorld->updateAabbs();
    btSphereShape sphere(radius);
    // The probe is not added to the world; contactTest only checks it against the objects there,
    // so it can live on the stack.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(center)));

    struct Callback final : btCollisionWorld::ContactResultCallback
    {
        const btCollisionObject* Probe = nullptr;
        std::vector<Collider*>* Found = nullptr;
        std::uint32_t Mask = AllLayers;
        bool Triggers = false;
        bool needsCollision(btBroadphaseProxy* proxy) const override
        {
            const ObjectInfo info = Describe(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
            if (info.Trigger ? !Triggers : !info.Solid) return false;
            return LayerInMask(info.Layer, Mask);
        }
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
                                 const btCollisionObjectWrapper* b, int, int indexB) override
        {
            // Bullet also reports points across a small gap; a positive distance means the
            // surfaces do not touch.
            if (point.getDistance() > 0.0f) return 0.0f;
            // The two objects may come in either order, so the probe is looked for and the child
            // index is taken from the other side.
            const bool probeFirst = a->getCollisionObject() == Probe;
            const btCollisionObjectWrapper* other = probeFirst ? b : a;
            if (Collider* collider =
                    ContactTracker::ColliderOf(*other->getCollisionObject(), probeFirst ? indexB : indexA))
                Found->push_back(collider);
            return 0.0f;
        }
    };
    m_QueryResults.clear();
    Callback callback;
    callback.Probe = &probe;
    callback.Found = &m_QueryResults;
    callback.Mask = layerMask;
    callback.Triggers = hitTriggers;
    m_DynamicsWorld->contactTest(&probe, callback);
    // A collider with several contact points is in the list several times. Sorting by id puts the
    // copies side by side for unique, and makes the order independent of memory addresses. The
    // outcome is appended, so what the caller already had in `results` stays.
    std::sort(m_QueryResults.begin(), m_QueryResults.end(),
              [](const Collider* a, const Collider* b) { return a->InstanceId() < b->InstanceId(); });
    m_QueryResults.erase(std::unique(m_QueryResults.begin(), m_QueryResults.end()), m_QueryResults.end());
    results.insert(results.end(), m_QueryResults.begin(), m_QueryResults.end());
}

// ---------------------------------------------------------------------------------------------
// Interpolation

void PhysicsWorld::BeginInterpolation()
{
    for (Rigidbody* body : m_Bodies)
    {
        if (!body->m_Interpolate) continue;
        const Transform& t = body->GetTransform();
        // Moved by hand since the last step (or never stepped): the step starts from there.
        if (!body->m_HasPoses || t.Version() != body->m_SimulatedVersion)
        {
            body->m_ToPosition = t.Position();
            body->m_ToRotation = t.Rotation();
        }
        // The last step's end becomes this step's start. After a move by hand both are the new
        // pose, so the jump is not drawn as a glide.
        body->m_FromPosition = body->m_ToPosition;
        body->m_FromRotation = body->m_ToRotation;
    }
}

void PhysicsWorld::EndInterpolation()
{
    for (Rigidbody* body : m_Bodies)
    {
        if (!body->m_Interpolate) continue;
        const Transform& t = body->GetTransform();
        body->m_ToPosition = t.Position();
        body->m_ToRotation = t.Rotation();
        // Stands for the simulated pose: a different version later means the transform has been
        // written since.
        body->m_SimulatedVersion = t.Version();
        body->m_HasPoses = true;
    }
}

void PhysicsWorld::ShowSimulatedPose(Rigidbody& body)
{
    Transform& t = body.GetTransform();
    // Only a drawn pose nobody has moved since goes back; one set by hand stays where it was put.
    if (!body.m_HasPoses || t.Version() != body.m_ShownVersion || t.Version() == body.m_SimulatedVersion)
        return;
    t.SetPositionAndRotation(body.m_ToPosition, body.m_ToRotation);
    body.m_SimulatedVersion = t.Version();
    // With both versions equal, a second call returns at the test above.
    body.m_ShownVersion = t.Version();
    // The simulation is already there: not a move for SyncPoses to hand to Bullet.
    body.m_SyncedVersion = t.Version();
    for (Collider* collider : body.m_Attached)
        if (&collider->GetGameObject() == &body.GetGameObject()) collider->m_SyncedVersion = t.Version();
}

void PhysicsWorld::RestoreSimulatedPoses()
{
    for (Rigidbody* body : m_Bodies)
        if (body->m_Interpolate) ShowSimulatedPose(*body);
}

void PhysicsWorld::ShowInterpolatedPoses()
{
    // 0 shows the pose before the last step and 1 the pose after it: for a move from x = 2 to x =
    // 4, a fraction of 0.25 draws x = 2.5.
    const float fraction = m_World.GetClock().FixedStepFraction;
    for (Rigidbody* body : m_Bodies)
    {
        if (!body->m_Interpolate || !body->m_HasPoses) continue;
        Transform& t = body->GetTransform();
        const std::uint64_t version = t.Version();
        // A frame without a fixed step restores nothing: a pose still as it was drawn last frame
        // is the interpolation's own, not one set by hand.
        if (version != body->m_SimulatedVersion && version != body->m_ShownVersion)
        {
            // Put somewhere by hand after the last step: shown there, and stepped on from there.
            body->m_FromPosition = body->m_ToPosition = t.Position();
            body->m_FromRotation = body->m_ToRotation = t.Rotation();
            body->m_SimulatedVersion = version;
        }
        // A body at rest is not written to, so its transform's version doesn't change from frame
        // to frame.
        if (body->m_FromPosition == body->m_ToPosition && body->m_FromRotation == body->m_ToRotation)
        {
            body->m_ShownVersion = t.Version();
            continue;
        }
        // From + (To - From) * f keeps an axis that does not move exactly where it is.
        t.SetPositionAndRotation(body->m_FromPosition +
                                     (body->m_ToPosition - body->m_FromPosition) * fraction,
                                 glm::slerp(body->m_FromRotation, body->m_ToRotation, fraction));
        // ShowSimulatedPose puts the body back only while the transform still has this version.
        body->m_ShownVersion = t.Version();
    }
}

} // namespace engine
