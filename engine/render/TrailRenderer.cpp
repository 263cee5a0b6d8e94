/*
 * Records where a moving object has been as a list of timed points, which the renderer turns into
 * a ribbon. LateUpdate drops expired points and adds new ones at the back, so the list stays
 * ordered from oldest to newest; expiry and the size cap both depend on that order. Enabling and
 * disabling only enter and leave the RenderList.
 */
#include "engine/render/TrailRenderer.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/RenderList.h"

#include <algorithm>

namespace engine
{

namespace
{
const Registrar<TrailRenderer> Registration("TrailRenderer");
} // namespace

void TrailRenderer::Awake()
{
    // Room for the whole trail up front: a moving trail must not allocate per frame.
    m_Points.reserve(static_cast<std::size_t>(std::max(m_MaxPoints, 2)));
}

void TrailRenderer::OnEnable()
{
    RenderList::Add(GetWorld(), &RenderList::TrailRenderers, this);
}

void TrailRenderer::OnDisable()
{
    RenderList::Remove(GetWorld(), &RenderList::TrailRenderers, this);
}

float TrailRenderer::AgeOf(const Point& point) const
{
    // A lifetime of zero or less counts as fully aged, which also avoids the division. With a
    // lifetime of 5, a point born 2 seconds ago gives 0.4.
    if (m_Time <= 0.0f) return 1.0f;
    return std::clamp(static_cast<float>((Time::Seconds() - point.BornAt) / m_Time), 0.0f, 1.0f);
}

void TrailRenderer::LateUpdate()
{
    const double now = Time::Seconds();
    // The first point still young enough ends the expired run, so one erase from the front removes
    // them all. This happens even when not emitting, letting a stopped trail fade out.
    const auto expired = std::find_if(m_Points.begin(), m_Points.end(),
                                      [&](const Point& p) { return now - p.BornAt < m_Time; });
    m_Points.erase(m_Points.begin(), expired);
    if (!m_Emitting) return;
    const glm::vec3 position = GetTransform().Position();
    if (!m_Points.empty() && glm::distance(position, m_Points.back().Position) < m_MinVertexDistance) return;
    // Dropping the oldest before adding keeps the count within the cap.
    if (static_cast<int>(m_Points.size()) >= std::max(m_MaxPoints, 2)) m_Points.erase(m_Points.begin());
    m_Points.push_back({position, now});
}

void TrailRenderer::Reflect(TypeBuilder<TrailRenderer>& t)
{
    t.Field("emitting", &TrailRenderer::m_Emitting)
        .Field("time", &TrailRenderer::m_Time)
        .Field("startWidth", &TrailRenderer::m_StartWidth)
        .Field("endWidth", &TrailRenderer::m_EndWidth)
        .Field("startColor", &TrailRenderer::m_StartColor)
        .Field("endColor", &TrailRenderer::m_EndColor)
        .Field("minVertexDistance", &TrailRenderer::m_MinVertexDistance)
        .Field("maxPoints", &TrailRenderer::m_MaxPoints);
}

} // namespace engine
