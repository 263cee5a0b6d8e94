/*
 * Overwrites a rectangle's size with what LayoutUtility measures for it, on each axis set to
 * PreferredSize; with both axes Unconstrained, the default, Fit leaves the rectangle alone.
 */
#include "engine/ui/ContentSizeFitter.h"
#include "engine/core/Transform.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponent.h"

namespace engine
{

static const Registrar<ContentSizeFitter> Registration("ContentSizeFitter");

void ContentSizeFitter::Reflect(TypeBuilder<ContentSizeFitter>& t)
{
    t.Base<RectFitter>()
        .Field("horizontalFit", &ContentSizeFitter::m_HorizontalFit)
        .Field("verticalFit", &ContentSizeFitter::m_VerticalFit);
}

void ContentSizeFitter::SetFit(FitMode horizontal, FitMode vertical)
{
    m_HorizontalFit = horizontal;
    m_VerticalFit = vertical;
    // The event system's layout pass returns early while the revision and the screen are
    // unchanged, so a new mode has to be noted here to take effect.
    GetTransform().NoteChange(WatchedChanges::Kind::Content);
}

void ContentSizeFitter::Fit()
{
    RectTransform* rect = FindUiComponent<RectTransform>(GetGameObject());
    if (!rect) return;
    if (m_HorizontalFit == FitMode::PreferredSize) rect->SetSize(0, LayoutUtility::PreferredSize(*rect, 0));
    // Height after width: wrapped text and flexible grids need the width to know their height.
    if (m_VerticalFit == FitMode::PreferredSize) rect->SetSize(1, LayoutUtility::PreferredSize(*rect, 1));
}

} // namespace engine
