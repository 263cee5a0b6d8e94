#pragma once
#include "engine/core/Behaviour.h"

/// The goal of a level, on the trigger volume behind the line: the ball entering it while the
/// shot is on (`Kicking`) is a goal. Its position is also where the footballer turns to shoot.
class SoccerGoal : public engine::Behaviour
{
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
