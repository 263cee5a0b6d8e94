#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

class PitchBounds;
class SoccerGoal;

/// The root of a spawned level: where the player starts and which goal he shoots at.
class LevelObject : public engine::Behaviour
{
public:
    /// Its world position and rotation are the player's start spot and facing.
    engine::GameObject* StartSpot() const { return m_Start.Get(); }
    SoccerGoal* Goal() const { return m_Goal.Get(); }
    /// The playing area, found among the level's objects; null when the level has none.
    PitchBounds* Pitch() const;

    static void Reflect(engine::TypeBuilder<LevelObject>& type);

private:
    engine::Ref<engine::GameObject> m_Start;
    engine::Ref<SoccerGoal> m_Goal;
};
