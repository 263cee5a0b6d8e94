#pragma once
#include "engine/core/Behaviour.h"

/// Marks the root of a ball model (the template of a `BallData`).
class BallSkin : public engine::Behaviour
{
};
