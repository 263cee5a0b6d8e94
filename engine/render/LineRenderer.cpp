/*
 * Holds the points and style of a line and enters it in its world's RenderList while enabled. The
 * setters only store values and build no geometry, so points can be edited before or after
 * enabling.
 */
#include "engine/render/LineRenderer.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/RenderList.h"

#include <algorithm>

namespace engine
{

namespace
{
const Registrar<LineRenderer> Registration("LineRenderer");
} // namespace

void LineRenderer::SetPositionCount(int count)
{
    // The clamp must come before the cast, because a negative count would become a huge unsigned
    // size. Going from 2 points to 5 keeps both and adds three at zero; shrinking drops points
    // from the end.
    m_Positions.resize(static_cast<std::size_t>(std::max(count, 0)), glm::vec3(0.0f));
}

void LineRenderer::SetWidth(float start, float end)
{
    m_StartWidth = std::max(start, 0.0f);
    m_EndWidth = std::max(end, 0.0f);
}

void LineRenderer::SetColors(const glm::vec4& start, const glm::vec4& end)
{
    m_StartColor = start;
    m_EndColor = end;
}

void LineRenderer::OnEnable()
{
    RenderList::Add(GetWorld(), &RenderList::LineRenderers, this);
}

void LineRenderer::OnDisable()
{
    RenderList::Remove(GetWorld(), &RenderList::LineRenderers, this);
}

void LineRenderer::Reflect(TypeBuilder<LineRenderer>& t)
{
    t.Field("positions", &LineRenderer::m_Positions)
        .Field("startWidth", &LineRenderer::m_StartWidth)
        .Field("endWidth", &LineRenderer::m_EndWidth)
        .Field("startColor", &LineRenderer::m_StartColor)
        .Field("endColor", &LineRenderer::m_EndColor)
        .Field("useWorldSpace", &LineRenderer::m_UseWorldSpace)
        .Field("overlay", &LineRenderer::m_Overlay);
}

} // namespace engine
