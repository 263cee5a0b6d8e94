#pragma once
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

/// The playing area of a level: a rectangle on the ground, `m_Size` across (x) and long (z),
/// centred on this object and lying along the world axes. The footballer is kept inside it.
class PitchBounds : public engine::Behaviour
{
public:
    /// World x and z of the corner with the smallest coordinates (the object's scale included).
    glm::vec2 Min() const;
    glm::vec2 Max() const;
    /// Whether `position` lies over the area, grown on every side by `margin`.
    bool Contains(const glm::vec3& position, float margin = 0.0f) const;

    static void Reflect(engine::TypeBuilder<PitchBounds>& type);

private:
    glm::vec2 m_Size{16.0f, 43.1f};
};
