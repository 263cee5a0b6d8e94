/*
 * Works out an object's preferred size from its enabled components. A layout group asked here may
 * call back for its own children, so nested groups are sized from the innermost outwards.
 */
#include "engine/ui/LayoutUtility.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiComponent.h"
#include <algorithm>

namespace engine
{

float LayoutUtility::PreferredSize(const RectTransform& rect, int axis)
{
    const GameObject& object = rect.GetGameObject();
    if (const LayoutElement* element = FindUiComponent<LayoutElement>(object);
        element && element->IsEnabled())
    {
        const float preferred = axis == 0 ? element->PreferredWidth() : element->PreferredHeight();
        // Zero counts as set and wins over the content; a negative value falls through for this
        // axis alone.
        if (preferred >= 0.0f) return preferred;
    }
    // Starting from 0 keeps the result from going negative. A label wanting 80 and an image
    // wanting 120 give 120.
    float size = 0.0f;
    if (const LayoutGroup* group = FindUiComponent<LayoutGroup>(object); group && group->IsEnabled())
        size = std::max(size, group->PreferredSize(axis));
    if (const TextLabel* label = FindUiComponent<TextLabel>(object); label && label->IsEnabled())
        size = std::max(size, label->PreferredSize()[axis]);
    if (const Image* image = FindUiComponent<Image>(object); image && image->IsEnabled())
        size = std::max(size, image->PreferredSize()[axis]);
    return size;
}

} // namespace engine
