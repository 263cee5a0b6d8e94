/*
 * Registers the fitters' common base with reflection; it adds no fields.
 */
#include "engine/ui/RectFitter.h"
#include "engine/reflect/Reflect.h"

namespace engine
{

static const Registrar<RectFitter> Registration("RectFitter");

void RectFitter::Reflect(TypeBuilder<RectFitter>& /*t*/) {}

} // namespace engine
