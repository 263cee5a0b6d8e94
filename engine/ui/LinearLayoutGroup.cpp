/*
 * Places children in a line along m_Axis. Arrange first totals the children's sizes and gaps, then
 * walks the children again, placing each one and advancing a running position. ChildSize serves
 * both Arrange and PreferredSize, so the two agree on what a child takes up before free space is
 * shared out.
 */
#include "engine/ui/LinearLayoutGroup.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"
#include <algorithm>

namespace engine
{

static const Registrar<LinearLayoutGroup> Registration("LinearLayoutGroup");

void LinearLayoutGroup::Reflect(TypeBuilder<LinearLayoutGroup>& t)
{
    t.Base<LayoutGroup>()
        .Field("spacing", &LinearLayoutGroup::m_Spacing)
        .Field("childControlWidth", &LinearLayoutGroup::m_ControlWidth)
        .Field("childControlHeight", &LinearLayoutGroup::m_ControlHeight)
        .Field("childForceExpandWidth", &LinearLayoutGroup::m_ForceExpandWidth)
        .Field("childForceExpandHeight", &LinearLayoutGroup::m_ForceExpandHeight);
}

void LinearLayoutGroup::SetChildControlSize(bool width, bool height)
{
    m_ControlWidth = width;
    m_ControlHeight = height;
    GetTransform().NoteChange(WatchedChanges::Kind::Content);
}

void LinearLayoutGroup::SetChildForceExpand(bool width, bool height)
{
    m_ForceExpandWidth = width;
    m_ForceExpandHeight = height;
    GetTransform().NoteChange(WatchedChanges::Kind::Content);
}

float LinearLayoutGroup::ChildSize(const RectTransform& child, int axis) const
{
    return Controls(axis) ? LayoutUtility::PreferredSize(child, axis) : child.Size()[axis];
}

void LinearLayoutGroup::Arrange()
{
    // This list stays valid through the loops: sizing a child may refill the list of the child's
    // own group, but not this one.
    const std::vector<RectTransform*>& children = LaidOutChildren();
    if (children.empty()) return;
    const int main = m_Axis;
    const int cross = 1 - m_Axis;
    const Rect area = ContentArea();
    const glm::vec2 align = AnchorFactor(m_ChildAlignment);
    // Distances along the main axis run from its start edge: the left, or the top.
    const float mainAlign = main == 0 ? align.x : 1.0f - align.y;

    // size() is unsigned, so the early return for no children also keeps this subtraction from
    // wrapping.
    float total = m_Spacing * static_cast<float>(children.size() - 1);
    for (const RectTransform* child : children)
        total += ChildSize(*child, main);
    const float free = area.Size[main] - total;
    // Free space is split equally, whatever the children's sizes. Width 290 with three children of
    // 50 and spacing 10 leaves 120, so each gets 40. Without expansion the row moves as a block
    // instead: centred, it starts at 60. Negative free space is never shared, and alignment then
    // decides which side overflows.
    const float share = Expands(main) && free > 0.0f ? free / static_cast<float>(children.size()) : 0.0f;
    float position = share > 0.0f ? 0.0f : free * mainAlign;

    for (RectTransform* child : children)
    {
        const float natural = ChildSize(*child, main);
        const float slot = natural + share;
        const float mainSize = Controls(main) ? slot : natural;
        // A controlled child fills its slot, so this is 0. Otherwise the share becomes a gap
        // around it: a 50 wide child in a slot of 90, centred, sits 20 in.
        const float inSlot = (slot - mainSize) * mainAlign;

        float crossSize = child->Size()[cross];
        // Force-expand across the axis counts only when the group controls that size.
        if (Controls(cross))
            crossSize = Expands(cross) ? area.Size[cross] : LayoutUtility::PreferredSize(*child, cross);
        const float crossOffset = (area.Size[cross] - crossSize) * align[cross];

        Rect rect;
        rect.Size[main] = mainSize;
        rect.Size[cross] = crossSize;
        rect.Min[cross] = area.Min[cross] + crossOffset;
        if (main == 0)
            rect.Min.x = area.Min.x + position + inSlot;
        else
            rect.Min.y = area.Max().y - position - inSlot - mainSize;
        child->SetRectInParent(rect);
        // Advances by the slot, not the child's size, so gaps left by force-expand are kept.
        position += slot + m_Spacing;
    }
}

float LinearLayoutGroup::PreferredSize(int axis) const
{
    const std::vector<RectTransform*>& children = LaidOutChildren();
    float size = 0.0f;
    // Sizes and gaps add up along the axis, while across it the largest child decides: 50, 50 and
    // 50 with spacing 10 need 170 before padding.
    if (axis == m_Axis)
    {
        for (const RectTransform* child : children)
            size += ChildSize(*child, axis);
        if (!children.empty()) size += m_Spacing * static_cast<float>(children.size() - 1);
    }
    else
        for (const RectTransform* child : children)
            size = std::max(size, ChildSize(*child, axis));
    return size + m_Padding.Along(axis);
}

} // namespace engine
