/*
 * Holds the layout overrides that LayoutGroup and LayoutUtility read from an object, and notes a
 * content change when a setter alters them.
 */
#include "engine/ui/LayoutElement.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"

namespace engine
{

static const Registrar<LayoutElement> Registration("LayoutElement");

void LayoutElement::Reflect(TypeBuilder<LayoutElement>& t)
{
    t.Field("ignoreLayout", &LayoutElement::m_IgnoreLayout)
        .Field("preferredWidth", &LayoutElement::m_PreferredWidth)
        .Field("preferredHeight", &LayoutElement::m_PreferredHeight);
}

// The axes are independent: (120, -1) fixes the width and leaves the height to the content.
void LayoutElement::SetPreferredSize(float width, float height)
{
    m_PreferredWidth = width;
    m_PreferredHeight = height;
    GetTransform().NoteChange(WatchedChanges::Kind::Content);
}

} // namespace engine
