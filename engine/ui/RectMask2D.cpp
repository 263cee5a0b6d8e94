/*
 * Registers the mask, which has no fields, and reads its clip rectangle from the object's
 * RectTransform, giving an empty rectangle when there is none.
 */
#include "engine/ui/RectMask2D.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponent.h"

namespace engine
{

static const Registrar<RectMask2D> Registration("RectMask2D");

void RectMask2D::Reflect(TypeBuilder<RectMask2D>& /*t*/) {}

Rect RectMask2D::ScreenRect() const
{
    const RectTransform* rect = FindUiComponent<RectTransform>(GetGameObject());
    return rect ? rect->ScreenRect() : Rect{};
}

} // namespace engine
