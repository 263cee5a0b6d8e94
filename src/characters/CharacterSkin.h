#pragma once
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

/// Marks the root of a character skin model (the template of a `SkinData`).
class CharacterSkin : public engine::Behaviour
{
public:
    static void Reflect(engine::TypeBuilder<CharacterSkin>& type);
};
