/*
 * Registers the marker type by name; it has no fields to reflect.
 */
#include "characters/CharacterSkin.h"

static const engine::Registrar<CharacterSkin> Registration("CharacterSkin");

void CharacterSkin::Reflect(engine::TypeBuilder<CharacterSkin>&) {}
