/*
 * Ties a graphic to the rectangle of its object, which also serves as its hit area. Awake calls
 * GetRectTransform just for its side effect, so the rectangle exists before later calls need it.
 */
#include "engine/ui/Graphic.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponent.h"

namespace engine
{

static const Registrar<Graphic> Registration("Graphic");

void Graphic::Reflect(TypeBuilder<Graphic>& t)
{
    // The tint is left out: it is run-time state, not a reflected field.
    t.Field("color", &Graphic::m_Color).Field("raycastTarget", &Graphic::m_RaycastTarget);
}

RectTransform& Graphic::GetRectTransform() const
{
    if (RectTransform* rect = FindUiComponent<RectTransform>(GetGameObject())) return *rect;
    return GetGameObject().AddComponent<RectTransform>();
}

bool Graphic::Raycast(glm::vec2 screenPoint) const
{
    return GetRectTransform().ContainsScreenPoint(screenPoint);
}

void Graphic::Awake()
{
    GetRectTransform();
}

} // namespace engine
