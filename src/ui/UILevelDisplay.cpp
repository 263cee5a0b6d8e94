/*
 * Rewrites a label from saved progress whenever the level manager announces a start, so a saved
 * level of 7 reads "Level 7". The subscription lasts from Awake to OnDestroy.
 */
#include "ui/UILevelDisplay.h"
#include "engine/ui/TextLabel.h"
#include "game/LevelManager.h"
#include "game/SaveManager.h"
#include <string>

static const engine::Registrar<UILevelDisplay> Registration("UILevelDisplay");

void UILevelDisplay::Reflect(engine::TypeBuilder<UILevelDisplay>& type)
{
    type.Field("m_LevelText", &UILevelDisplay::m_LevelText);
}

void UILevelDisplay::Refresh()
{
    if (m_LevelText) m_LevelText->SetText(Prefix + std::to_string(SaveManager::SavedLevel()));
}

void UILevelDisplay::Awake()
{
    // Looked up only here, so the manager must already exist for the label to follow level starts.
    if (LevelManager* levels = LevelManager::Instance())
        levels->OnLevelStarted().Add({this, &UILevelDisplay::OnLevelStarted});
}

void UILevelDisplay::OnDestroy()
{
    if (LevelManager* levels = LevelManager::Instance())
        levels->OnLevelStarted().Remove({this, &UILevelDisplay::OnLevelStarted});
}

void UILevelDisplay::OnLevelStarted(const LevelData& /*level*/)
{
    Refresh();
}
