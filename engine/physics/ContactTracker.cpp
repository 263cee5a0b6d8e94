#include "engine/physics/ContactTracker.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <algorithm>
#include <array>
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <limits>

namespace engine
{

using bullet::ToGlm;

namespace
{
constexpr std::size_t ReservedPairs = 128;

/// Calls `visit(collider, shape, worldTransform)` for each convex part of a Bullet object: the
/// object itself, or each child of a dynamic body's compound.
template <class Visit> void ForEachPart(const btCollisionObject& object, Visit&& visit)
{
    const btCollisionShape* shape = object.getCollisionShape();
    if (shape->isCompound())
    {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
        {
            const btCollisionShape* child = compound->getChildShape(i);
            if (!child->isConvex()) continue;
            if (Collider* collider = ContactTracker::ColliderOf(object, i))
                visit(collider, static_cast<const btConvexShape*>(child),
                      object.getWorldTransform() * compound->getChildTransform(i));
        }
        return;
    }
    if (!shape->isConvex()) return;
    if (Collider* collider = ContactTracker::ColliderOf(object, -1))
        visit(collider, static_cast<const btConvexShape*>(shape), object.getWorldTransform());
}

/// Answers within this distance of the boundary are left to the exact query: far more than its
/// own tolerance, so the quick answers below never differ from it.
constexpr btScalar QuickMargin = 1e-3f;

/// A sphere's or a capsule's core in world space: a segment (a point for a sphere). False for
/// other shapes.
bool CoreSegment(const btConvexShape& shape, const btTransform& pose, btVector3& from, btVector3& to)
{
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE)
    {
        from = to = pose.getOrigin();
        return true;
    }
    if (shape.getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return false;
    const auto& capsule = static_cast<const btCapsuleShape&>(shape);
    btVector3 half(0, 0, 0);
    half[capsule.getUpAxis()] = capsule.getHalfHeight();
    from = pose(-half);
    to = pose(half);
    return true;
}

bool InsideBox(const btVector3& half, const btVector3& p)
{
    return half.x() - std::abs(p.x()) > QuickMargin && half.y() - std::abs(p.y()) > QuickMargin &&
           half.z() - std::abs(p.z()) > QuickMargin;
}

/// The distance from a segment to a box centred on the origin, along its axes. The squared
/// distance from a point of the segment is a convex quadratic between the points where the
/// segment crosses one of the box's slabs: the least of each piece's minima is the answer.
btScalar SegmentBoxDistance(const btVector3& p, const btVector3& q, const btVector3& half)
{
    const btVector3 d = q - p;
    const auto squared = [&](btScalar t)
    {
        btScalar sum = 0.0f;
        for (int i = 0; i < 3; ++i)
        {
            const btScalar x = p[i] + d[i] * t;
            const btScalar out = x > half[i] ? x - half[i] : x < -half[i] ? -half[i] - x : btScalar(0);
            sum += out * out;
        }
        return sum;
    };
    std::array<btScalar, 9> cuts{};
    std::size_t count = 0;
    cuts[count++] = 0.0f;
    for (int i = 0; i < 3; ++i)
        if (std::abs(d[i]) > 1e-12f)
            for (const btScalar face : {half[i], -half[i]})
                if (const btScalar t = (face - p[i]) / d[i]; t > 0.0f && t < 1.0f) cuts[count++] = t;
    cuts[count++] = 1.0f;
    std::sort(cuts.begin(), cuts.begin() + static_cast<std::ptrdiff_t>(count));
    btScalar best = std::min(squared(0.0f), squared(1.0f));
    for (std::size_t c = 0; c + 1 < count; ++c)
    {
        // On this piece each axis is either inside its slab or beyond one face throughout.
        const btScalar mid = (cuts[c] + cuts[c + 1]) * 0.5f;
        btScalar a = 0.0f;
        btScalar b = 0.0f;
        bool outside = false;
        for (int i = 0; i < 3; ++i)
        {
            const btScalar x = p[i] + d[i] * mid;
            if (x <= half[i] && x >= -half[i]) continue;
            outside = true;
            const btScalar face = x > half[i] ? half[i] : -half[i];
            // (p + d t - face)^2 = d^2 t^2 + 2 d (p - face) t + ...
            a += d[i] * d[i];
            b += d[i] * (p[i] - face);
        }
        if (!outside) return 0.0f;
        const btScalar t = a > 1e-12f ? std::clamp(-b / a, cuts[c], cuts[c + 1]) : mid;
        best = std::min(best, squared(t));
    }
    return std::sqrt(best);
}

/// The answer a box and a sphere or capsule give without the exact query, when the segment at
/// the other's core is well inside the box's core (the cores meet) or farther from it than the
/// margins bridge: 1 overlapping, 0 apart, -1 too near the boundary to say that way.
int QuickBoxAnswer(const btBoxShape& box, const btTransform& boxPose, const btConvexShape& other,
                   const btTransform& otherPose)
{
    btVector3 from, to;
    if (!CoreSegment(other, otherPose, from, to)) return -1;
    const btVector3 p = boxPose.invXform(from);
    const btVector3 q = boxPose.invXform(to);
    const btVector3& half = box.getHalfExtentsWithoutMargin();
    if (InsideBox(half, (p + q) * 0.5f) || InsideBox(half, p) || InsideBox(half, q)) return 1;
    const btScalar reach = box.getMargin() + other.getMargin() + QuickMargin;
    for (int axis = 0; axis < 3; ++axis)
    {
        const btScalar lo = std::min(p[axis], q[axis]);
        const btScalar hi = std::max(p[axis], q[axis]);
        if (lo - half[axis] > reach || -half[axis] - hi > reach) return 0;
    }
    // Near the box: the segment's exact distance to the box's core decides.
    const btScalar gap = SegmentBoxDistance(p, q, half) - box.getMargin() - other.getMargin();
    if (gap > QuickMargin) return 0;
    if (gap < -QuickMargin) return 1;
    return -1;
}

/// The distance between two segments (closest points by the usual clamped solution).
btScalar SegmentDistance(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2)
{
    const btVector3 d1 = q1 - p1;
    const btVector3 d2 = q2 - p2;
    const btVector3 r = p1 - p2;
    const btScalar a = d1.dot(d1);
    const btScalar e = d2.dot(d2);
    const btScalar f = d2.dot(r);
    btScalar s = 0.0f;
    btScalar t = 0.0f;
    constexpr btScalar Tiny = 1e-12f;
    if (a <= Tiny && e <= Tiny) return r.length();
    if (a <= Tiny)
        t = std::clamp(f / e, btScalar(0), btScalar(1));
    else
    {
        const btScalar c = d1.dot(r);
        if (e <= Tiny)
            s = std::clamp(-c / a, btScalar(0), btScalar(1));
        else
        {
            const btScalar b = d1.dot(d2);
            const btScalar denom = a * e - b * b;
            s = denom > Tiny ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f)
            {
                t = 0.0f;
                s = std::clamp(-c / a, btScalar(0), btScalar(1));
            }
            else if (t > 1.0f)
            {
                t = 1.0f;
                s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).length();
}

/// Whether two convex shapes overlap. Bullet's distance query works on the shapes' cores (a sphere
/// is its centre, a capsule its segment) and reports failure when the cores themselves overlap.
/// Most trigger pairs (zones that hold a body whole or are plainly clear of it, capsules on bones)
/// are answered from the cores' shapes directly; the query is for the pairs near a boundary.
bool Overlaps(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb)
{
    int quick = -1;
    if (a.getShapeType() == BOX_SHAPE_PROXYTYPE)
        quick = QuickBoxAnswer(static_cast<const btBoxShape&>(a), ta, b, tb);
    if (quick < 0 && b.getShapeType() == BOX_SHAPE_PROXYTYPE)
        quick = QuickBoxAnswer(static_cast<const btBoxShape&>(b), tb, a, ta);
    btVector3 fromA, toA, fromB, toB;
    if (quick < 0 && CoreSegment(a, ta, fromA, toA) && CoreSegment(b, tb, fromB, toB))
    {
        // Rounded shapes on segments: apart or not by the segments' distance.
        const btScalar gap = SegmentDistance(fromA, toA, fromB, toB) - a.getMargin() - b.getMargin();
        if (gap < -QuickMargin)
            quick = 1;
        else if (gap > QuickMargin)
            quick = 0;
    }
    if (quick >= 0) return quick == 1;

    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (guess.fuzzyZero()) guess = btVector3(1, 0, 0);
    btGjkEpaSolver2::sResults results;
    if (btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess, results))
        return results.distance < a.getMargin() + b.getMargin();
    return results.status == btGjkEpaSolver2::sResults::Penetrating;
}
} // namespace

ContactTracker::ContactTracker()
{
    m_Overlaps.reserve(ReservedPairs);
    m_Pairs.reserve(ReservedPairs);
    m_Contacts.reserve(ReservedPairs);
    m_Events.reserve(ReservedPairs);
    m_Receivers.reserve(16);
}

bool ContactTracker::IsTrigger(const btCollisionObject& object)
{
    return object.getUserIndex() == ColliderObjectTag &&
           static_cast<const Collider*>(object.getUserPointer())->m_BuiltTrigger;
}

void ContactTracker::TestTriggerPair(const btCollisionObject& a, const btCollisionObject& b)
{
    ForEachPart(a,
                [&](Collider* first, const btConvexShape* firstShape, const btTransform& firstPose)
                {
                    ForEachPart(
                        b,
                        [&](Collider* second, const btConvexShape* secondShape, const btTransform& secondPose)
                        {
                            if (first != second && Overlaps(*firstShape, firstPose, *secondShape, secondPose))
                                m_Overlaps.push_back({first, second});
                        });
                });
}

ContactTracker::Key ContactTracker::MakeKey(const Collider& first, const Collider& second, bool trigger)
{
    Key key;
    key.A = std::min(first.InstanceId(), second.InstanceId());
    key.B = std::max(first.InstanceId(), second.InstanceId());
    key.Trigger = trigger;
    return key;
}

Collider* ContactTracker::ColliderOf(const btCollisionObject& object, int childIndex)
{
    if (object.getUserIndex() == ColliderObjectTag) return static_cast<Collider*>(object.getUserPointer());
    if (object.getUserIndex() != BodyObjectTag) return nullptr;
    const auto* body = static_cast<const Rigidbody*>(object.getUserPointer());
    if (body->m_Solids.empty()) return nullptr;
    if (childIndex >= 0 && childIndex < static_cast<int>(body->m_Solids.size()))
        return body->m_Solids[static_cast<std::size_t>(childIndex)];
    return body->m_Solids.front();
}

glm::vec3 ContactTracker::VelocityOf(const btCollisionObject& object)
{
    if (object.getUserIndex() == BodyObjectTag)
        return static_cast<const Rigidbody*>(object.getUserPointer())->m_PreStepVelocity;
    // A kinematic collider carries the velocity of its move; a static one none.
    if (const btRigidBody* body = btRigidBody::upcast(&object)) return ToGlm(body->getLinearVelocity());
    return glm::vec3(0.0f);
}

bool ContactTracker::WasTouching(const Key& key) const
{
    const auto it = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), key,
                                     [](const Pair& pair, const Key& k) { return pair.PairKey < k; });
    return it != m_Pairs.end() && it->PairKey == key;
}

void ContactTracker::Gather(btCollisionDispatcher& dispatcher)
{
    m_Contacts.clear();
    for (const Overlap& overlap : m_Overlaps)
    {
        Contact contact;
        contact.PairKey = MakeKey(*overlap.First, *overlap.Second, true);
        const bool firstIsA = overlap.First->InstanceId() < overlap.Second->InstanceId();
        contact.A = firstIsA ? overlap.First : overlap.Second;
        contact.B = firstIsA ? overlap.Second : overlap.First;
        m_Contacts.push_back(contact);
    }
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i)
    {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
        const int points = manifold.getNumContacts();
        if (points == 0) continue;
        const btManifoldPoint& first = manifold.getContactPoint(0);
        Collider* first0 = ColliderOf(*manifold.getBody0(), first.m_index0);
        Collider* first1 = ColliderOf(*manifold.getBody1(), first.m_index1);
        if (!first0 || !first1 || first0 == first1 || first0->m_BuiltTrigger || first1->m_BuiltTrigger)
            continue;
        float nearest = std::numeric_limits<float>::max();
        bool pushed = false;
        for (int p = 0; p < points; ++p)
        {
            nearest = std::min(nearest, manifold.getContactPoint(p).getDistance());
            pushed = pushed || manifold.getContactPoint(p).getAppliedImpulse() > 0.0f;
        }

        const bool zeroIsA = first0->InstanceId() < first1->InstanceId();
        const Key key = MakeKey(*first0, *first1, false);
        // A pair starts touching within the contact offset, or as soon as the solver pushes them
        // apart before they meet (a fast body is stopped short of the surface in the step it
        // arrives: that is the impact, at the speed it came in with). It stays touching while
        // Bullet keeps any contact point, so a resting body does not flicker in and out of contact.
        if (nearest > ContactOffset && !pushed && !WasTouching(key)) continue;

        Contact contact;
        contact.PairKey = key;
        contact.A = zeroIsA ? first0 : first1;
        contact.B = zeroIsA ? first1 : first0;
        const glm::vec3 velocity0 = VelocityOf(*manifold.getBody0());
        const glm::vec3 velocity1 = VelocityOf(*manifold.getBody1());
        contact.RelativeVelocity = zeroIsA ? velocity1 - velocity0 : velocity0 - velocity1;
        const float towardsA = zeroIsA ? 1.0f : -1.0f;
        for (int p = 0; p < points && contact.PointCount < Collision::MaxContacts; ++p)
        {
            const btManifoldPoint& point = manifold.getContactPoint(p);
            // Bullet's normal points from body 1 towards body 0.
            const glm::vec3 normal = ToGlm(point.m_normalWorldOnB) * towardsA;
            ContactPoint& out = contact.Points[static_cast<std::size_t>(contact.PointCount++)];
            out.Point = (ToGlm(point.getPositionWorldOnA()) + ToGlm(point.getPositionWorldOnB())) * 0.5f;
            out.Normal = normal;
            out.Separation = point.getDistance();
            contact.Impulse += normal * point.getAppliedImpulse();
        }
        m_Contacts.push_back(contact);
    }

    std::sort(m_Contacts.begin(), m_Contacts.end(),
              [](const Contact& a, const Contact& b) { return a.PairKey < b.PairKey; });
    // A pair may have more than one manifold (a swept contact beside the regular one): merge them.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_Contacts.size(); ++i)
    {
        if (kept > 0 && m_Contacts[kept - 1].PairKey == m_Contacts[i].PairKey)
        {
            Contact& into = m_Contacts[kept - 1];
            const Contact& from = m_Contacts[i];
            for (int p = 0; p < from.PointCount && into.PointCount < Collision::MaxContacts; ++p)
                into.Points[static_cast<std::size_t>(into.PointCount++)] =
                    from.Points[static_cast<std::size_t>(p)];
            into.Impulse += from.Impulse;
            continue;
        }
        m_Contacts[kept++] = m_Contacts[i];
    }
    m_Contacts.resize(kept);

    m_Events.clear();
    std::size_t before = 0;
    std::size_t now = 0;
    while (before < m_Pairs.size() || now < m_Contacts.size())
    {
        const bool ended = now == m_Contacts.size() ||
                           (before < m_Pairs.size() && m_Pairs[before].PairKey < m_Contacts[now].PairKey);
        if (ended)
        {
            const Pair& pair = m_Pairs[before++];
            if (pair.PairKey.Trigger) m_Events.push_back({EventKind::TriggerExit, pair.A, pair.B, 0});
            continue;
        }
        const Contact& contact = m_Contacts[now];
        const bool lasting = before < m_Pairs.size() && m_Pairs[before].PairKey == contact.PairKey;
        if (lasting) ++before;
        if (contact.PairKey.Trigger)
            m_Events.push_back(
                {lasting ? EventKind::TriggerStay : EventKind::TriggerEnter, contact.A, contact.B, now});
        else if (!lasting)
            m_Events.push_back({EventKind::CollisionEnter, contact.A, contact.B, now});
        ++now;
    }

    m_Pairs.clear();
    for (const Contact& contact : m_Contacts)
        m_Pairs.push_back({contact.PairKey, contact.A, contact.B});
}

void ContactTracker::Forget(const Collider& collider)
{
    std::erase_if(m_Pairs, [&](const Pair& pair) { return pair.A == &collider || pair.B == &collider; });
}

Collision ContactTracker::MakeCollision(const Contact& contact, bool forA)
{
    const float sign = forA ? 1.0f : -1.0f;
    Collision collision;
    collision.RelativeVelocity = contact.RelativeVelocity * sign;
    collision.Impulse = contact.Impulse * sign;
    collision.ContactCount = contact.PointCount;
    for (int p = 0; p < contact.PointCount; ++p)
    {
        ContactPoint point = contact.Points[static_cast<std::size_t>(p)];
        point.Normal *= sign;
        collision.Contacts[static_cast<std::size_t>(p)] = point;
    }
    return collision;
}

void ContactTracker::CollectReceivers(Collider& self, std::uint32_t hook)
{
    m_Receivers.clear();
    // Most colliders (a character's bones) have nobody listening on their object or their body's.
    const GameObject& object = self.GetGameObject();
    if (object.HooksEverAttached() & hook)
        for (const auto& component : object.Components())
            if (component->Hooks() & hook) m_Receivers.emplace_back(component.get());
    // Like the engines the game was designed on: a collider's body hears of its contacts too.
    const Rigidbody* body = self.m_Body;
    if (!body || &body->GetGameObject() == &object) return;
    const GameObject& bodyObject = body->GetGameObject();
    if (bodyObject.HooksEverAttached() & hook)
        for (const auto& component : bodyObject.Components())
            if (component->Hooks() & hook) m_Receivers.emplace_back(component.get());
}

void ContactTracker::Deliver(const Event& event, bool toA)
{
    const Ref<Collider>& selfRef = toA ? event.A : event.B;
    const Ref<Collider>& otherRef = toA ? event.B : event.A;
    const auto live = [&]()
    {
        const Collider* self = selfRef.Get();
        const Collider* other = otherRef.Get();
        return self && other && self->InSimulation() && other->InSimulation();
    };
    if (!live()) return;
    const bool collisionEvent = event.Kind == EventKind::CollisionEnter;
    CollectReceivers(*selfRef, collisionEvent ? HookCollision : HookTrigger);
    if (m_Receivers.empty()) return;
    Collision collision;
    if (collisionEvent) collision = MakeCollision(m_Contacts[event.ContactIndex], toA);
    for (std::size_t r = 0; r < m_Receivers.size(); ++r)
    {
        // An earlier receiver may have destroyed, disabled or moved anything, this pair included.
        if (!live()) return;
        Component* receiver = m_Receivers[r].Get();
        if (!receiver || !receiver->IsActiveAndEnabled()) continue;
        Collider& other = *otherRef;
        switch (event.Kind)
        {
        case EventKind::TriggerEnter:
            receiver->OnTriggerEnter(other);
            break;
        case EventKind::TriggerStay:
            receiver->OnTriggerStay(other);
            break;
        case EventKind::TriggerExit:
            receiver->OnTriggerExit(other);
            break;
        case EventKind::CollisionEnter:
            collision.OtherCollider = &other;
            collision.OtherRigidbody = other.m_Body;
            receiver->OnCollisionEnter(collision);
            break;
        }
    }
}

void ContactTracker::Dispatch()
{
    for (std::size_t e = 0; e < m_Events.size(); ++e)
    {
        const Event event = m_Events[e];
        Deliver(event, true);
        Deliver(event, false);
    }
    m_Events.clear();
}

} // namespace engine
