/*
 * Switches the target object on in the menu stage and off in every other. Start subscribes to the
 * game's stage changes, which then drive Apply until OnDestroy unsubscribes.
 */
#include "services/MenuStageOnly.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

static const engine::Registrar<MenuStageOnly> Registration("MenuStageOnly");

void MenuStageOnly::Reflect(engine::TypeBuilder<MenuStageOnly>& type)
{
    type.Field("m_Target", &MenuStageOnly::m_Target);
}

void MenuStageOnly::Start()
{
    // Found, not made: without a game there is no menu to follow.
    GameManager* game = GetWorld().FindObjectOfType<GameManager>();
    if (!game) return;
    m_Game = game;
    game->OnStageChanged().Add({this, &MenuStageOnly::OnStageChanged});
    // Applied at once, so the target is right before the first stage change arrives.
    Apply(game->Stage());
}

void MenuStageOnly::OnDestroy()
{
    // Null when Start found no game, and then there is no subscription to take back.
    if (GameManager* game = m_Game.Get())
        game->OnStageChanged().Remove({this, &MenuStageOnly::OnStageChanged});
}

void MenuStageOnly::OnStageChanged(GameManager::GameStage stage)
{
    Apply(stage);
}

void MenuStageOnly::Apply(GameManager::GameStage stage)
{
    if (engine::GameObject* target = m_Target.Get()) target->SetActive(stage == GameManager::GameStage::Menu);
}
