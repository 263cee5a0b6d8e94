#pragma once
#include "engine/physics/ContactPoint.h"
#include <array>
#include <glm/glm.hpp>

namespace engine
{

class Collider;
class Rigidbody;

/// What OnCollisionEnter receives: the collider that was hit, seen from the receiving side.
struct Collision
{
    static constexpr int MaxContacts = 4;

    /// The other side's collider; never null during the callback.
    Collider* OtherCollider = nullptr;
    /// The rigid body the other collider belongs to; null for a static collider.
    Rigidbody* OtherRigidbody = nullptr;
    /// The other side's velocity minus the receiver's, as they met (before the step resolved the
    /// contact): its length is the impact speed.
    glm::vec3 RelativeVelocity{0.0f};
    /// Total impulse the step applied to the receiving side at these contacts.
    glm::vec3 Impulse{0.0f};
    std::array<ContactPoint, MaxContacts> Contacts{};
    int ContactCount = 0;

    float RelativeSpeed() const { return glm::length(RelativeVelocity); }
};

} // namespace engine
