#include "characters/PlayerCharacter.h"
#include "engine/reflect/Reflect.h"

static const engine::Registrar<PlayerCharacter> Registration("PlayerCharacter");
