/*
 * Registers the sprite type and ties its data keys "texture", "rect" and "border" to the members
 * they fill.
 */
#include "engine/ui/Sprite.h"
#include "engine/reflect/Reflect.h"

namespace engine
{

static const Registrar<Sprite> Registration("Sprite");

void Sprite::Reflect(TypeBuilder<Sprite>& t)
{
    t.Field("texture", &Sprite::m_Texture).Field("rect", &Sprite::m_Rect).Field("border", &Sprite::m_Border);
}

} // namespace engine
