#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/TextAnchor.h"
#include <vector>

namespace engine
{

class RectTransform;

/// Base of the components that place their object's children, in child order, inside the
/// object's rectangle less the padding. Children switched off (SetActive(false) on the child
/// itself) and children whose LayoutElement ignores layout take no place. The canvas's layout
/// pass runs `Arrange` every frame, parents before children.
class LayoutGroup : public Behaviour
{
public:
    const RectOffset& Padding() const { return m_Padding; }
    void SetPadding(const RectOffset& padding)
    {
        m_Padding = padding;
        GetTransform().NoteChange(WatchedChanges::Kind::Content);
    }
    /// Where the children sit in the space when they do not fill it.
    TextAnchor ChildAlignment() const { return m_ChildAlignment; }
    void SetChildAlignment(TextAnchor alignment)
    {
        m_ChildAlignment = alignment;
        GetTransform().NoteChange(WatchedChanges::Kind::Content);
    }

    /// Sizes and places the children.
    virtual void Arrange() = 0;
    /// The size along an axis (0 width, 1 height) that holds every child with the padding.
    virtual float PreferredSize(int axis) const = 0;

    static void Reflect(TypeBuilder<LayoutGroup>& t);

protected:
    LayoutGroup() = default;
    /// The children that take part, in child order, in a list kept between calls.
    const std::vector<RectTransform*>& LaidOutChildren() const;
    /// The object's rectangle less the padding, in its local space.
    Rect ContentArea() const;

    RectOffset m_Padding;
    TextAnchor m_ChildAlignment = TextAnchor::UpperLeft;

private:
    mutable std::vector<RectTransform*> m_Children;
};

} // namespace engine
