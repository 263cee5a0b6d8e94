#pragma once
#include <glm/glm.hpp>

namespace engine
{

/// One point where two colliders touch, seen from the side that receives it.
struct ContactPoint
{
    glm::vec3 Point{0.0f};
    /// Unit normal pointing out of the other collider, towards the receiving one.
    glm::vec3 Normal{0.0f, 1.0f, 0.0f};
    /// Distance between the surfaces along the normal; negative while they overlap.
    float Separation = 0.0f;
};

} // namespace engine
