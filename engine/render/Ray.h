#pragma once
#include <cmath>
#include <glm/glm.hpp>

namespace engine
{

/// A half-line from `Origin` along the unit vector `Direction`.
struct Ray
{
    glm::vec3 Origin{0.0f};
    glm::vec3 Direction{0.0f, 0.0f, 1.0f};

    glm::vec3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

/// The plane of points p with dot(Normal, p) + Distance == 0.
struct Plane
{
    glm::vec3 Normal{0.0f, 1.0f, 0.0f};
    float Distance = 0.0f;

    Plane() = default;
    /// The plane through `point` facing `normal` (normalised here).
    Plane(const glm::vec3& normal, const glm::vec3& point)
        : Normal(glm::normalize(normal)), Distance(-glm::dot(Normal, point))
    {
    }

    /// Distance along the ray to the plane, signed (negative when the plane is behind the origin).
    /// False when the ray runs parallel to the plane (enter is then 0) or meets it behind the origin.
    bool Raycast(const Ray& ray, float& enter) const
    {
        const float facing = glm::dot(ray.Direction, Normal);
        const float along = -glm::dot(ray.Origin, Normal) - Distance;
        if (std::abs(facing) < 1e-7f)
        {
            enter = 0.0f;
            return false;
        }
        enter = along / facing;
        return enter > 0.0f;
    }
};

} // namespace engine
