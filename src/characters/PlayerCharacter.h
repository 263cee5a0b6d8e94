#pragma once
#include "engine/core/Behaviour.h"

/// The footballer the player steers; the level manager spawns one per level at the start spot.
class PlayerCharacter : public engine::Behaviour
{
};
