/*
 * Registers the horizontal group, which adds no fields; LinearLayoutGroup does the placing with
 * axis 0.
 */
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/reflect/Reflect.h"

namespace engine
{

static const Registrar<HorizontalLayoutGroup> Registration("HorizontalLayoutGroup");

void HorizontalLayoutGroup::Reflect(TypeBuilder<HorizontalLayoutGroup>& t)
{
    t.Base<LinearLayoutGroup>();
}

} // namespace engine
