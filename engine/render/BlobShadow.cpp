/*
 * Works out a soft disc on a flat ground plane from the object's current height. Enabling enters
 * the component in its world's RenderList and disabling takes it out; Footprint reads the
 * transform afresh on every call, so a moving object needs no update step.
 */
#include "engine/render/BlobShadow.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/RenderList.h"

#include <algorithm>

namespace engine
{

namespace
{
const Registrar<BlobShadow> Registration("BlobShadow");
} // namespace

bool BlobShadow::Footprint(glm::vec3& centre, float& radius, float& opacity) const
{
    const glm::vec3 position = GetTransform().Position();
    const float height = position.y - m_GroundHeight;
    // Up to 0.05 below the ground still counts as standing on it. Rejecting a fade height of zero
    // keeps the next division valid.
    if (height < -0.05f || m_FadeHeight <= 0.0f || height >= m_FadeHeight) return false;
    // With the default fields a height of 1.5 gives a rise of 0.5, so the radius grows from 0.4 to
    // 0.5 and the opacity halves to 0.225.
    const float rise = std::max(height, 0.0f) / m_FadeHeight;
    centre = {position.x, m_GroundHeight, position.z};
    radius = m_Radius * (1.0f + 0.5f * rise);
    opacity = m_Opacity * (1.0f - rise);
    return opacity > 0.0f && radius > 0.0f;
}

void BlobShadow::OnEnable()
{
    RenderList::Add(GetWorld(), &RenderList::BlobShadows, this);
}

void BlobShadow::OnDisable()
{
    RenderList::Remove(GetWorld(), &RenderList::BlobShadows, this);
}

void BlobShadow::Reflect(TypeBuilder<BlobShadow>& t)
{
    t.Field("radius", &BlobShadow::m_Radius)
        .Field("opacity", &BlobShadow::m_Opacity)
        .Field("groundHeight", &BlobShadow::m_GroundHeight)
        .Field("fadeHeight", &BlobShadow::m_FadeHeight);
}

} // namespace engine
