#include "characters/CharacterSkin.h"
#include "engine/reflect/Reflect.h"

static const engine::Registrar<CharacterSkin> Registration("CharacterSkin");
