/*
 * Ties a ball item to the saved ball choice by asset name, so renaming the asset leaves an earlier
 * saved choice unmatched.
 */
#include "economy/BallData.h"
#include "engine/assets/Template.h"
#include "game/SaveManager.h"

static const engine::Registrar<BallData> Registration("BallData");

void BallData::Reflect(engine::TypeBuilder<BallData>& type)
{
    type.Base<BaseSkinData>().Field("m_Template", &BallData::m_Template);
}

bool BallData::IsSelected() const
{
    return SaveManager::SavedBall() == Name();
}

void BallData::Select() const
{
    SaveManager::SetSavedBall(Name());
}
