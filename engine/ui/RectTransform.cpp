/*
 * Turns anchors, pivot, anchored position and size delta into a size and a local position on the
 * Transform, and takes outside Transform moves back in as anchored positions. Setters, field reads
 * and Awake all end in Refresh, which adopts such a move, measures against the parent's rectangle
 * and then writes the Transform. A move is recognised by comparing the Transform with the position
 * last written, so it must be adopted before the anchor reference changes. Parents have to be
 * placed before their children, whose measure reads the parent's size and pivot.
 */
#include "engine/ui/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiComponent.h"
#include <cstring>

namespace engine
{

template <> struct FieldCodec<RectTransform::AuthoredVector>
{
    static void Read(RectTransform::AuthoredVector& out, const nlohmann::json& v, FieldReader& r)
    {
        // The error count is taken before the read, so that a value that failed to parse adds an
        // error and does not place the object.
        const std::size_t faults = r.Errors().size();
        FieldCodec<glm::vec2>::Read(out.Value, v, r);
        if (r.Errors().size() == faults) out.OnRead();
    }
};

static const Registrar<RectTransform> Registration("RectTransform");

void RectTransform::Reflect(TypeBuilder<RectTransform>& t)
{
    t.Field("anchorMin", &RectTransform::m_AnchorMin)
        .Field("anchorMax", &RectTransform::m_AnchorMax)
        .Field("pivot", &RectTransform::m_Pivot)
        .Field("anchoredPosition", &RectTransform::m_AnchoredPosition)
        .Field("sizeDelta", &RectTransform::m_SizeDelta);
}

namespace
{
/// Solves `matrix * (x, y, 0, 1)` = `point` in x and y: the point of a UI plane that an overlay
/// (straight along z) projection shows at a screen position. False when the plane is seen edge-on.
bool PlanePoint(const glm::mat4& matrix, glm::vec2 point, glm::vec2& local)
{
    // Only the x and y rows matter, which leaves two equations solved by Cramer's rule. With a
    // scale of 2 and a translation of (100, 50), the point (120, 90) gives rhs (20, 40), det 4 and
    // local (10, 20).
    const glm::vec2 ax(matrix[0]);
    const glm::vec2 ay(matrix[1]);
    const glm::vec2 rhs = point - glm::vec2(matrix[3]);
    const float det = ax.x * ay.y - ay.x * ax.y;
    if (std::abs(det) < 1e-12f) return false;
    local = {(rhs.x * ay.y - ay.x * rhs.y) / det, (ax.x * rhs.y - rhs.x * ax.y) / det};
    return true;
}
} // namespace

glm::vec2 RectTransform::AnchoredPosition() const
{
    if (m_Placed && !m_DrivenByCanvas)
    {
        // A Transform move not yet adopted is worked into the answer without being stored, so
        // callers see the current position before the next Refresh.
        const glm::vec2 local(GetTransform().LocalPosition());
        if (local != m_WrittenPosition) return local - m_AnchorReference;
    }
    return m_AnchoredPosition.Value;
}

void RectTransform::SetAnchorMin(glm::vec2 anchor)
{
    Apply(m_AnchorMin, anchor, true);
}

void RectTransform::SetAnchorMax(glm::vec2 anchor)
{
    Apply(m_AnchorMax, anchor, true);
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max)
{
    // Must come before the new anchors are stored: the move is relative to the reference measured
    // with the old ones. Both anchors then change in one placement, with no layout in between that
    // has only one of them new.
    AdoptTransformMove();
    if (min != m_AnchorMin.Value || max != m_AnchorMax.Value)
        GetTransform().NoteChange(WatchedChanges::Kind::Moved);
    m_AnchorMin.Value = min;
    m_AnchorMax.Value = max;
    Refresh();
    RefreshChildren();
}

void RectTransform::SetPivot(glm::vec2 pivot)
{
    Apply(m_Pivot, pivot, true);
}

void RectTransform::SetAnchoredPosition(glm::vec2 position)
{
    // Children need no new placement: their positions are relative to this pivot, and the
    // Transform carries them along.
    Apply(m_AnchoredPosition, position, false);
}

void RectTransform::SetSizeDelta(glm::vec2 sizeDelta)
{
    Apply(m_SizeDelta, sizeDelta, true);
}

void RectTransform::SetSize(glm::vec2 size)
{
    // The anchors' span already gives part of the size. With anchors 0 and 1 in a parent 300 wide,
    // a size of 280 needs a size delta of -20.
    const glm::vec2 span = (m_AnchorMax.Value - m_AnchorMin.Value) * ParentLocalRect().Size;
    Apply(m_SizeDelta, size - span, true);
}

void RectTransform::SetSize(int axis, float size)
{
    const glm::vec2 span = (m_AnchorMax.Value - m_AnchorMin.Value) * ParentLocalRect().Size;
    glm::vec2 sizeDelta = m_SizeDelta.Value;
    sizeDelta[axis] = size - span[axis];
    Apply(m_SizeDelta, sizeDelta, true);
}

void RectTransform::SetRectInParent(const Rect& rect)
{
    AdoptTransformMove();
    const Rect parent = ParentLocalRect();
    const glm::vec2 anchorMin = parent.Min + m_AnchorMin.Value * parent.Size;
    const glm::vec2 span = (m_AnchorMax.Value - m_AnchorMin.Value) * parent.Size;
    const glm::vec2 oldSize = m_Size;
    m_SizeDelta.Value = rect.Size - span;
    // The pivot's place in the wanted rectangle minus its place at zero anchored position. In a
    // parent from (-100, -50) sized (200, 100) with centred anchors and pivot, a rectangle at
    // (-100, 30) sized (200, 20) has its pivot at (0, 40), which is also the anchored position.
    m_AnchoredPosition.Value = rect.Min + rect.Size * m_Pivot.Value - (anchorMin + span * m_Pivot.Value);
    Refresh();
    // A pure move leaves the children's parent rectangle as it was, so only a new size is passed
    // down.
    if (m_Size != oldSize) RefreshChildren();
}

void RectTransform::GetWorldCorners(std::array<glm::vec3, 4>& corners) const
{
    const Rect rect = GetRect();
    const glm::vec2 min = rect.Min;
    const glm::vec2 max = rect.Max();
    const glm::mat4& matrix = GetTransform().LocalToWorldMatrix();
    corners[0] = glm::vec3(matrix * glm::vec4(min.x, min.y, 0.0f, 1.0f));
    corners[1] = glm::vec3(matrix * glm::vec4(min.x, max.y, 0.0f, 1.0f));
    corners[2] = glm::vec3(matrix * glm::vec4(max.x, max.y, 0.0f, 1.0f));
    corners[3] = glm::vec3(matrix * glm::vec4(max.x, min.y, 0.0f, 1.0f));
}

Rect RectTransform::ScreenRect() const
{
    std::array<glm::vec3, 4> corners;
    GetWorldCorners(corners);
    glm::vec2 min(corners[0]);
    glm::vec2 max(corners[0]);
    for (const glm::vec3& c : corners)
    {
        min = glm::min(min, glm::vec2(c));
        max = glm::max(max, glm::vec2(c));
    }
    return Rect::FromMinMax(min, max);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const
{
    glm::vec2 local;
    if (!PlanePoint(GetTransform().LocalToWorldMatrix(), screenPoint, local)) return false;
    const Rect rect = GetRect();
    // Contains counts the edges, so without this a rectangle of no width or height could still be
    // hit along its line.
    if (rect.Size.x == 0.0f || rect.Size.y == 0.0f) return false;
    // A size delta below minus the span makes the size negative; sorting the corners keeps such a
    // rectangle hittable.
    return Rect::FromMinMax(glm::min(rect.Min, rect.Max()), glm::max(rect.Min, rect.Max())).Contains(local);
}

glm::vec2 RectTransform::ScreenToLocal(glm::vec2 screenPoint) const
{
    glm::vec2 local(0.0f);
    PlanePoint(GetTransform().LocalToWorldMatrix(), screenPoint, local);
    return local;
}

RectTransform* RectTransform::ParentRect() const
{
    const Transform* parent = GetTransform().Parent();
    return parent ? FindUiComponent<RectTransform>(parent->GetGameObject()) : nullptr;
}

Canvas* RectTransform::RootCanvas() const
{
    Canvas* found = nullptr;
    // The walk goes on to the root instead of stopping at the first canvas, so with nested
    // canvases the outermost one is returned.
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        if (Canvas* canvas = FindUiComponent<Canvas>(t->GetGameObject())) found = canvas;
    return found;
}

Rect RectTransform::ParentLocalRect() const
{
    const RectTransform* parent = ParentRect();
    return parent ? parent->GetRect() : Rect{};
}

void RectTransform::AdoptTransformMove()
{
    if (!m_Placed || m_DrivenByCanvas) return;
    const glm::vec2 local(GetTransform().LocalPosition());
    if (local == m_WrittenPosition) return;
    // Uses the reference of the last placement, the one the written position was built from. If
    // that was (10, 0) and the Transform now sits at (25, 5), the anchored position becomes (15,
    // 5).
    m_AnchoredPosition.Value = local - m_AnchorReference;
    m_WrittenPosition = local;
}

void RectTransform::Refresh()
{
    Transform& transform = GetTransform();
    if (m_DrivenByCanvas)
    {
        // The canvas owns this Transform, so its position is only recorded. The size stays as
        // SetDrivenSize stored it, since Measure is not run.
        m_WrittenPosition = m_AnchorReference = glm::vec2(transform.LocalPosition());
        m_Placed = true;
        return;
    }
    // Has to precede Measure, which overwrites the anchor reference that the move is measured
    // from.
    AdoptTransformMove();
    const glm::vec2 oldSize = m_Size;
    Measure();
    // What lies inside is placed by the size: a new one is a change to lay out.
    if (m_Size != oldSize) transform.NoteChange(WatchedChanges::Kind::Moved);
    const glm::vec2 target = m_AnchorReference + m_AnchoredPosition.Value;
    // The local z is carried over, because the layout decides only x and y.
    const glm::vec3 local = transform.LocalPosition();
    // Writing only real changes keeps the Transform's version steady while nothing moves.
    if (glm::vec2(local) != target) transform.SetLocalPosition(glm::vec3(target, local.z));
    m_WrittenPosition = target;
    m_Placed = true;
}

void RectTransform::RefreshChildren()
{
    for (const Transform* child : GetTransform().Children())
        if (RectTransform* rect = FindUiComponent<RectTransform>(child->GetGameObject()))
        {
            // This child comes first, as its own children measure themselves in the size it gets
            // here.
            rect->Refresh();
            rect->RefreshChildren();
        }
}

bool RectTransform::MeasuredIn(const Rect& parent) const
{
    // Bits, not values: a zero of the other sign may place the rectangle differently.
    return std::memcmp(&m_MeasuredIn, &parent, sizeof(Rect)) == 0;
}

void RectTransform::Measure()
{
    const Rect parent = ParentLocalRect();
    // Kept for MeasuredIn, which compares it with the parent's current rectangle.
    m_MeasuredIn = parent;
    const glm::vec2 anchorMin = parent.Min + m_AnchorMin.Value * parent.Size;
    const glm::vec2 span = (m_AnchorMax.Value - m_AnchorMin.Value) * parent.Size;
    m_Size = span + m_SizeDelta.Value;
    // In a parent from -150 to 150, anchors 0.25 and 0.75 lie at -75 and 75, a span of 150. A size
    // delta of 20 makes the size 170, and a pivot of 0 puts the reference at -75.
    m_AnchorReference = anchorMin + span * m_Pivot.Value;
}

void RectTransform::Awake()
{
    // The layout and hit tests run again only when a UI object has changed.
    GetTransform().SetWatched(true);
    GetTransform().NoteChange(WatchedChanges::Kind::Structure);
    // Not placed yet means no field was authored: the object stays where its Transform is (put
    // there by code, or by Instantiate at a position), as when a plain object becomes a UI one.
    if (!m_Placed && !m_DrivenByCanvas)
    {
        // Measured first because the Transform's position becomes an anchored one only by
        // subtracting the anchor reference.
        Measure();
        m_WrittenPosition = glm::vec2(GetTransform().LocalPosition());
        m_AnchoredPosition.Value = m_WrittenPosition - m_AnchorReference;
        m_Placed = true;
    }
    Refresh();
}

void RectTransform::SetDrivenSize(glm::vec2 size)
{
    // The first call counts as a resize even at an equal size, so the children are laid out once
    // under the canvas.
    const bool resized = !m_DrivenByCanvas || size != m_Size;
    if (resized) GetTransform().NoteChange(WatchedChanges::Kind::Moved);
    m_DrivenByCanvas = true;
    m_Size = size;
    Refresh();
    if (resized) RefreshChildren();
}

void RectTransform::Apply(AuthoredVector& field, glm::vec2 value, bool movesChildren)
{
    AdoptTransformMove();
    // An equal value is skipped only once the object is placed; before that, the setter still has
    // to place it.
    if (field.Value == value && m_Placed) return;
    field.Value = value;
    GetTransform().NoteChange(WatchedChanges::Kind::Moved);
    Refresh();
    if (movesChildren) RefreshChildren();
}

} // namespace engine
