/*
 * Gives level templates their start spot and goal as authored fields, while the pitch is searched
 * for among child components on each call.
 */
#include "game/LevelObject.h"
#include "engine/core/GameObject.h"
#include "game/PitchBounds.h"
#include "kick/SoccerGoal.h"

static const engine::Registrar<LevelObject> Registration("LevelObject");

void LevelObject::Reflect(engine::TypeBuilder<LevelObject>& type)
{
    type.Field("m_Start", &LevelObject::m_Start).Field("m_Goal", &LevelObject::m_Goal);
}

PitchBounds* LevelObject::Pitch() const
{
    return GetGameObject().GetComponentInChildren<PitchBounds>();
}
