#pragma once
#include "engine/core/Transform.h"
#include "engine/ui/LayoutGroup.h"

namespace engine
{

/// Places children one after another along an axis: left to right (horizontal) or top to
/// bottom (vertical), `Spacing` apart. Along each axis a child keeps its own size unless the
/// group controls it (then it gets its preferred size); force-expand hands out the free space,
/// to the children's sizes when controlled, otherwise to the gaps around them.
class LinearLayoutGroup : public LayoutGroup
{
public:
    float Spacing() const { return m_Spacing; }
    void SetSpacing(float spacing)
    {
        m_Spacing = spacing;
        GetTransform().NoteChange(WatchedChanges::Kind::Content);
    }
    bool ChildControlWidth() const { return m_ControlWidth; }
    bool ChildControlHeight() const { return m_ControlHeight; }
    bool ChildForceExpandWidth() const { return m_ForceExpandWidth; }
    bool ChildForceExpandHeight() const { return m_ForceExpandHeight; }
    void SetChildControlSize(bool width, bool height);
    void SetChildForceExpand(bool width, bool height);

    void Arrange() override;
    float PreferredSize(int axis) const override;

    static void Reflect(TypeBuilder<LinearLayoutGroup>& t);

protected:
    /// 0 lays children out left to right, 1 top to bottom.
    explicit LinearLayoutGroup(int axis) : m_Axis(axis) {}

private:
    float ChildSize(const RectTransform& child, int axis) const;
    bool Controls(int axis) const { return axis == 0 ? m_ControlWidth : m_ControlHeight; }
    bool Expands(int axis) const { return axis == 0 ? m_ForceExpandWidth : m_ForceExpandHeight; }

    int m_Axis;
    float m_Spacing = 0.0f;
    bool m_ControlWidth = false;
    bool m_ControlHeight = false;
    bool m_ForceExpandWidth = false;
    bool m_ForceExpandHeight = false;
};

} // namespace engine
