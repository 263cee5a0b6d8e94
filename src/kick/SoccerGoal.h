#pragma once
#include "engine/core/Behaviour.h"

/// The goal of a level, on a trigger volume that the ball enters when it scores.
class SoccerGoal : public engine::Behaviour
{
};
