#pragma once
#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"
#include <cstdint>
#include <vector>

class btCollisionDispatcher;
class btCollisionObject;

namespace engine
{

class Collider;
class Component;

/// Turns the contacts of a physics step into enter/stay/exit callbacks. Pairs are kept sorted by
/// the colliders' instance ids, so the callbacks of a step come in the same order on every run.
class ContactTracker
{
public:
    /// Within this gap two solid colliders count as touching (once touching, they stay so until
    /// the contact is lost altogether).
    static constexpr float ContactOffset = 0.01f;

    /// User index of a Bullet object that stands for one collider / for a dynamic body.
    static constexpr int ColliderObjectTag = 1;
    static constexpr int BodyObjectTag = 2;

    ContactTracker();

    /// Forgets the previous step's trigger overlaps; called before the step's collision detection.
    void BeginStep() { m_Overlaps.clear(); }
    /// Bullet's pair pass hands trigger pairs here instead of building contact manifolds for them:
    /// a trigger needs a yes or no, which a plain distance query gives far more cheaply.
    void TestTriggerPair(const btCollisionObject& a, const btCollisionObject& b);
    static bool IsTrigger(const btCollisionObject& object);
    /// Reads the step's contacts from `dispatcher` and works out what began, lasted and ended.
    void Gather(btCollisionDispatcher& dispatcher);
    /// Calls the hooks for what Gather found. Callbacks may destroy, disable or move anything.
    void Dispatch();
    /// Drops every pair of a collider that left the simulation, silently.
    void Forget(const Collider& collider);

    /// The collider a Bullet object (and compound child) stands for.
    static Collider* ColliderOf(const btCollisionObject& object, int childIndex);

private:
    struct Key
    {
        std::uint64_t A = 0;
        std::uint64_t B = 0;
        bool Trigger = false;
        auto operator<=>(const Key&) const = default;
    };

    struct Pair
    {
        Key PairKey;
        Collider* A = nullptr;
        Collider* B = nullptr;
    };

    struct Overlap
    {
        Collider* First = nullptr;
        Collider* Second = nullptr;
    };

    /// A contact of this step, with what OnCollisionEnter reports, as seen from A.
    struct Contact
    {
        Key PairKey;
        Collider* A = nullptr;
        Collider* B = nullptr;
        glm::vec3 RelativeVelocity{0.0f};
        glm::vec3 Impulse{0.0f};
        std::array<ContactPoint, Collision::MaxContacts> Points{};
        int PointCount = 0;
    };

    enum class EventKind : std::uint8_t
    {
        TriggerEnter,
        TriggerStay,
        TriggerExit,
        CollisionEnter,
    };

    struct Event
    {
        EventKind Kind = EventKind::TriggerEnter;
        Ref<Collider> A;
        Ref<Collider> B;
        std::size_t ContactIndex = 0;
    };

    bool WasTouching(const Key& key) const;
    void Deliver(const Event& event, bool toA);
    void CollectReceivers(Collider& self, std::uint32_t hook);
    static Collision MakeCollision(const Contact& contact, bool forA);
    /// A side's velocity as the step began (a dynamic body's before the solver touched it).
    static glm::vec3 VelocityOf(const btCollisionObject& object);

    static Key MakeKey(const Collider& first, const Collider& second, bool trigger);

    std::vector<Overlap> m_Overlaps;
    std::vector<Pair> m_Pairs;
    std::vector<Contact> m_Contacts;
    std::vector<Event> m_Events;
    std::vector<Ref<Component>> m_Receivers;
};

} // namespace engine
