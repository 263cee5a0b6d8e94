/*
 * Caps a rectangle's width at a multiple of its parent's height and centres it, rewriting only the
 * horizontal half of each placement value and passing the vertical half back as read.
 */
#include "engine/ui/ColumnFitter.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponent.h"
#include <algorithm>

namespace engine
{

static const Registrar<ColumnFitter> Registration("ColumnFitter");

void ColumnFitter::Reflect(TypeBuilder<ColumnFitter>& t)
{
    t.Base<RectFitter>().Field("maxAspect", &ColumnFitter::m_MaxAspect);
}

void ColumnFitter::Fit()
{
    RectTransform* rect = FindUiComponent<RectTransform>(GetGameObject());
    const RectTransform* parent = rect ? rect->ParentRect() : nullptr;
    if (!parent) return;
    const glm::vec2 room = parent->Size();
    // A zero or negative limit means full width. With 0.75, a 1600 x 1000 parent gives min(1600,
    // 750) = 750.
    const float width = m_MaxAspect > 0.0f ? std::min(room.x, room.y * m_MaxAspect) : room.x;
    // Across only; the authored vertical placement stays. Written only when different: the
    // layout pass runs this every frame.
    const glm::vec2 anchorMin(0.0f, rect->AnchorMin().y);
    const glm::vec2 anchorMax(1.0f, rect->AnchorMax().y);
    if (rect->AnchorMin() != anchorMin || rect->AnchorMax() != anchorMax)
        rect->SetAnchors(anchorMin, anchorMax);
    rect->SetPivot({0.5f, rect->Pivot().y});
    rect->SetAnchoredPosition({0.0f, rect->AnchoredPosition().y});
    // The anchors span the parent's width, so the delta is the difference from it: 750 - 1600 =
    // -850.
    rect->SetSizeDelta({width - room.x, rect->SizeDelta().y});
}

} // namespace engine
