#pragma once
#include <glm/glm.hpp>

namespace engine
{

class Collider;
class Rigidbody;

/// The nearest collider a ray met.
struct RaycastHit
{
    Collider* HitCollider = nullptr;
    /// The body the hit collider belongs to; null for a static collider.
    Rigidbody* HitRigidbody = nullptr;
    glm::vec3 Point{0.0f};
    glm::vec3 Normal{0.0f};
    /// From the ray's origin to the hit point, in world units.
    float Distance = 0.0f;
};

} // namespace engine
