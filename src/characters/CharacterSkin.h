#pragma once
#include "engine/core/Behaviour.h"

/// Marks the root of a character skin model (the template of a `SkinData`).
class CharacterSkin : public engine::Behaviour
{
};
