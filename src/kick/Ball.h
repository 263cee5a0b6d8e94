#pragma once
#include "engine/core/Behaviour.h"

/// The ball of a level; the level manager spawns it just ahead of the player.
class Ball : public engine::Behaviour
{
};
