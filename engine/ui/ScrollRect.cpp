/*
 * Moves a content rectangle within a viewport by dragging, by a glide after release and by
 * normalized position. Bounds and gaps are worked out in the viewport's local space, and the
 * resulting shifts are added to the content's anchored position. OnBeginDrag records the starting
 * points, OnDrag places the content from them, and LateUpdate measures the drag's speed, then
 * glides and closes gaps once the drag is over. The velocity and the previous position carry this
 * from frame to frame.
 */
#include "engine/ui/ScrollRect.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/UiComponent.h"
#include <cmath>

namespace engine
{

static const Registrar<ScrollRect> Registration("ScrollRect");

void ScrollRect::Reflect(TypeBuilder<ScrollRect>& t)
{
    t.Field("content", &ScrollRect::m_Content)
        .Field("viewport", &ScrollRect::m_Viewport)
        .Field("horizontal", &ScrollRect::m_Horizontal)
        .Field("vertical", &ScrollRect::m_Vertical)
        .Field("inertia", &ScrollRect::m_Inertia)
        .Field("decelerationRate", &ScrollRect::m_DecelerationRate);
}

namespace
{
// Gaps and hidden lengths up to this size, in the viewport's units, count as none, so rounding
// does not set the content moving.
constexpr float Slack = 0.001f;
/// Below this glide speed (canvas units per second) the content stops.
constexpr float RestSpeed = 1.0f;
} // namespace

RectTransform* ScrollRect::Viewport() const
{
    if (RectTransform* viewport = m_Viewport.Get()) return viewport;
    return FindUiComponent<RectTransform>(GetGameObject());
}

Rect ScrollRect::ContentBounds() const
{
    const RectTransform* content = m_Content.Get();
    const RectTransform* viewport = Viewport();
    if (!content || !viewport) return {};
    std::array<glm::vec3, 4> corners;
    content->GetWorldCorners(corners);
    // All four corners are converted because a content rotated against the viewport needs the box
    // around them.
    glm::vec2 min = viewport->ScreenToLocal(glm::vec2(corners[0]));
    glm::vec2 max = min;
    for (const glm::vec3& corner : corners)
    {
        const glm::vec2 local = viewport->ScreenToLocal(glm::vec2(corner));
        min = glm::min(min, local);
        max = glm::max(max, local);
    }
    return Rect::FromMinMax(min, max);
}

glm::vec2 ScrollRect::ClampOffset(const Rect& bounds, glm::vec2 delta) const
{
    glm::vec2 offset(0.0f);
    const RectTransform* viewport = Viewport();
    const RectTransform* content = m_Content.Get();
    if (!viewport || !content) return offset;
    const Rect view = viewport->GetRect();
    for (int axis = 0; axis < 2; ++axis)
    {
        if (!(axis == 0 ? m_Horizontal : m_Vertical)) continue;
        float min = bounds.Min[axis] + delta[axis];
        float max = bounds.Max()[axis] + delta[axis];
        // Content shorter than the view is held where its pivot puts it, not at either end.
        const float excess = view.Size[axis] - (max - min);
        if (excess > 0.0f)
        {
            // The range is padded to the view's length, split by the pivot. Content 40 long in a
            // view of 100 leaves 60; with pivot 1 all of it goes below, so the content's top is
            // held at the view's top.
            min -= excess * content->Pivot()[axis];
            max += excess * (1.0f - content->Pivot()[axis]);
        }
        // A negative value means the content starts inside the view. For a view from -50 to 50 and
        // content from -40 to 260, the offset is -10, which brings the start back to the edge.
        const float minOffset = view.Min[axis] - min;
        const float maxOffset = view.Max()[axis] - max;
        if (minOffset < -Slack)
            offset[axis] = minOffset;
        else if (maxOffset > Slack)
            offset[axis] = maxOffset;
    }
    return offset;
}

void ScrollRect::SetContentPosition(glm::vec2 position)
{
    RectTransform* content = m_Content.Get();
    if (!content) return;
    const glm::vec2 current = content->AnchoredPosition();
    // A locked axis keeps its current position, whatever the caller asked for.
    if (!m_Horizontal) position.x = current.x;
    if (!m_Vertical) position.y = current.y;
    content->SetAnchoredPosition(position);
}

glm::vec2 ScrollRect::NormalizedPosition() const
{
    const RectTransform* viewport = Viewport();
    if (!viewport || !m_Content) return glm::vec2(0.0f);
    const Rect bounds = ContentBounds();
    const Rect view = viewport->GetRect();
    glm::vec2 position(0.0f);
    for (int axis = 0; axis < 2; ++axis)
    {
        const float hidden = bounds.Size[axis] - view.Size[axis];
        // With content 300 long in a view of 100, 200 are hidden; a content start 50 before the
        // view's start gives 0.25.
        if (hidden > Slack) position[axis] = (view.Min[axis] - bounds.Min[axis]) / hidden;
    }
    return position;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 position)
{
    RectTransform* content = m_Content.Get();
    const RectTransform* viewport = Viewport();
    if (!content || !viewport) return;
    const Rect bounds = ContentBounds();
    const Rect view = viewport->GetRect();
    glm::vec2 delta(0.0f);
    for (int axis = 0; axis < 2; ++axis)
    {
        const float hidden = bounds.Size[axis] - view.Size[axis];
        // The inverse of NormalizedPosition: finds where the content's start should lie and moves
        // it by the difference. Positions outside 0 to 1 are not clamped here.
        if (hidden > Slack) delta[axis] = view.Min[axis] - position[axis] * hidden - bounds.Min[axis];
    }
    content->SetAnchoredPosition(content->AnchoredPosition() + delta);
    m_Velocity = glm::vec2(0.0f);
}

void ScrollRect::OnBeginDrag(const PointerEvent& event)
{
    const RectTransform* viewport = Viewport();
    // While one pointer drags, a second one cannot take over and reset the starting points.
    if (m_Dragging || !m_Content || !viewport || !IsActiveAndEnabled()) return;
    m_Dragging = true;
    m_DragPointer = event.PointerId;
    // From the press, not from where the drag threshold was crossed: the content stays under the finger.
    m_PointerStart = viewport->ScreenToLocal(event.PressPosition);
    m_ContentStart = m_Content->AnchoredPosition();
    m_Velocity = glm::vec2(0.0f);
}

void ScrollRect::OnDrag(const PointerEvent& event)
{
    const RectTransform* viewport = Viewport();
    if (!m_Dragging || event.PointerId != m_DragPointer || !m_Content || !viewport) return;
    // Worked out from the start of the drag each time, not by adding up deltas, so clamping at an
    // end leaves no lasting shift between finger and content.
    glm::vec2 position = m_ContentStart + viewport->ScreenToLocal(event.Position) - m_PointerStart;
    position += ClampOffset(ContentBounds(), position - m_Content->AnchoredPosition());
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEvent& event)
{
    // Another pointer's release leaves the current drag running. The velocity is kept, as
    // LateUpdate glides on with it.
    if (event.PointerId == m_DragPointer) m_Dragging = false;
}

void ScrollRect::LateUpdate()
{
    RectTransform* content = m_Content.Get();
    if (!content) return;
    const float dt = Time::UnscaledDeltaTime();
    const glm::vec2 offset = ClampOffset(ContentBounds(), glm::vec2(0.0f));
    if (!m_Dragging && (offset != glm::vec2(0.0f) || m_Velocity != glm::vec2(0.0f)))
    {
        glm::vec2 position = content->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis)
        {
            // An axis with a gap drops its glide; the clamp after the loop then closes the gap in
            // one step.
            if (!(axis == 0 ? m_Horizontal : m_Vertical) || offset[axis] != 0.0f || !m_Inertia)
            {
                m_Velocity[axis] = 0.0f;
                continue;
            }
            // The power makes the slowdown independent of the frame rate: at a rate of 0.25, half
            // a second takes 400 to 200, in one step or in several.
            m_Velocity[axis] *= std::pow(m_DecelerationRate, dt);
            if (std::abs(m_Velocity[axis]) < RestSpeed) m_Velocity[axis] = 0.0f;
            position[axis] += m_Velocity[axis] * dt;
        }
        position += ClampOffset(ContentBounds(), position - content->AnchoredPosition());
        SetContentPosition(position);
    }
    // A zero time step is left out because the speed is a division by it.
    if (m_Dragging && m_Inertia && dt > 0.0f)
    {
        const glm::vec2 velocity = (content->AnchoredPosition() - m_PreviousPosition) / dt;
        // Blends towards the latest speed to even out jerky input. At a step of 0.02 the weight is
        // 0.2, so a rise from 0 to 500 gives 100 at first, and a finger held still lets the speed
        // fade before release.
        m_Velocity += (velocity - m_Velocity) * std::min(dt * 10.0f, 1.0f);
    }
    // Stored on frames without a drag too, so a new drag's first speed does not include earlier
    // movement.
    m_PreviousPosition = content->AnchoredPosition();
}

void ScrollRect::OnDisable()
{
    // Later OnDrag calls of the same press are then ignored, and no old glide resumes when the
    // component is enabled again.
    m_Dragging = false;
    m_Velocity = glm::vec2(0.0f);
}

} // namespace engine
