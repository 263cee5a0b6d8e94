/*
 * Gives the concrete layout groups their two inputs: which children take part and the area to
 * place them in. Both are worked out afresh on each call, so changes to children or padding need
 * no cache to be reset.
 */
#include "engine/ui/LayoutGroup.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponent.h"

namespace engine
{

static const Registrar<LayoutGroup> Registration("LayoutGroup");

void LayoutGroup::Reflect(TypeBuilder<LayoutGroup>& t)
{
    t.Field("padding", &LayoutGroup::m_Padding).Field("childAlignment", &LayoutGroup::m_ChildAlignment);
}

const std::vector<RectTransform*>& LayoutGroup::LaidOutChildren() const
{
    // Clearing keeps the capacity, so repeated passes seldom allocate. The returned reference
    // shows this shared list, which the next call on the same group refills.
    m_Children.clear();
    for (const Transform* child : GetTransform().Children())
    {
        const GameObject& object = child->GetGameObject();
        // One going at the end of the frame already makes room for what replaces it.
        if (!object.ActiveSelf() || object.IsDestroyRequested()) continue;
        RectTransform* rect = FindUiComponent<RectTransform>(object);
        if (!rect) continue;
        if (const LayoutElement* element = FindUiComponent<LayoutElement>(object);
            element && element->IsEnabled() && element->IgnoreLayout())
            continue;
        m_Children.push_back(rect);
    }
    return m_Children;
}

Rect LayoutGroup::ContentArea() const
{
    const RectTransform* rect = FindUiComponent<RectTransform>(GetGameObject());
    if (!rect) return {};
    const Rect area = rect->GetRect();
    // y points up, so the minimum corner moves by the left and bottom padding. The size is not
    // clamped and turns negative when the padding exceeds the rectangle.
    return {area.Min + glm::vec2(m_Padding.Left, m_Padding.Bottom),
            area.Size - glm::vec2(m_Padding.Horizontal(), m_Padding.Vertical())};
}

} // namespace engine
