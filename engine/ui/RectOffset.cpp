/*
 * Registers the four edge distances with reflection under lower-case names; a side left out of the
 * data keeps zero.
 */
#include "engine/ui/RectOffset.h"
#include "engine/reflect/Reflect.h"

namespace engine
{

static const Registrar<RectOffset> Registration("RectOffset");

void RectOffset::Reflect(TypeBuilder<RectOffset>& t)
{
    t.Field("left", &RectOffset::Left)
        .Field("right", &RectOffset::Right)
        .Field("top", &RectOffset::Top)
        .Field("bottom", &RectOffset::Bottom);
}

} // namespace engine
