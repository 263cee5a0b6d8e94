/*
 * Computes the pitch rectangle from the object's position, scale and authored size on each call,
 * ignoring its rotation.
 */
#include "game/PitchBounds.h"
#include "engine/core/Transform.h"
#include <glm/common.hpp>

static const engine::Registrar<PitchBounds> Registration("PitchBounds");

void PitchBounds::Reflect(engine::TypeBuilder<PitchBounds>& type)
{
    type.Field("m_Size", &PitchBounds::m_Size);
}

namespace
{
glm::vec2 HalfExtent(const engine::Transform& transform, glm::vec2 size)
{
    // The absolute value keeps a mirrored object from swapping Min and Max. At scale 1 the default
    // size gives 8 by 21.55.
    const glm::vec3 scale = glm::abs(transform.LossyScale());
    return size * 0.5f * glm::vec2(scale.x, scale.z);
}
} // namespace

glm::vec2 PitchBounds::Min() const
{
    const glm::vec3 centre = GetTransform().Position();
    return glm::vec2(centre.x, centre.z) - HalfExtent(GetTransform(), m_Size);
}

glm::vec2 PitchBounds::Max() const
{
    const glm::vec3 centre = GetTransform().Position();
    return glm::vec2(centre.x, centre.z) + HalfExtent(GetTransform(), m_Size);
}

bool PitchBounds::Contains(const glm::vec3& position, float margin) const
{
    // A negative margin shrinks the area. The y of these corners holds world z.
    const glm::vec2 min = Min() - margin, max = Max() + margin;
    return position.x >= min.x && position.x <= max.x && position.z >= min.y && position.z <= max.y;
}
