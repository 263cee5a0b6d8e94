/*
 * Registers the column layout; naming LinearLayoutGroup as base brings in its fields, as this type
 * adds none.
 */
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/reflect/Reflect.h"

namespace engine
{

static const Registrar<VerticalLayoutGroup> Registration("VerticalLayoutGroup");

void VerticalLayoutGroup::Reflect(TypeBuilder<VerticalLayoutGroup>& t)
{
    t.Base<LinearLayoutGroup>();
}

} // namespace engine
