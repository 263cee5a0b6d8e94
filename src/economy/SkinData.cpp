/*
 * Ties a character item to the saved skin choice by asset name; selecting it overwrites the
 * previous name and checks no ownership.
 */
#include "economy/SkinData.h"
#include "engine/assets/Template.h"
#include "game/SaveManager.h"

static const engine::Registrar<SkinData> Registration("SkinData");

void SkinData::Reflect(engine::TypeBuilder<SkinData>& type)
{
    type.Base<BaseSkinData>().Field("m_Template", &SkinData::m_Template);
}

bool SkinData::IsSelected() const
{
    return SaveManager::SavedSkin() == Name();
}

void SkinData::Select() const
{
    SaveManager::SetSavedSkin(Name());
}
