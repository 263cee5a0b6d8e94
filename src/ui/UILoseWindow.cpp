/*
 * Plays the lose sounds after the base window's own opening, and has the game manager restart the
 * level when the window closes itself.
 */
#include "ui/UILoseWindow.h"
#include "audio/SoundData.h"
#include "game/GameManager.h"
#include "ui/UIManager.h"

static const engine::Registrar<UILoseWindow> Registration("UILoseWindow");

void UILoseWindow::Reflect(engine::TypeBuilder<UILoseWindow>& type)
{
    type.Base<UIFinishWindow>();
}

void UILoseWindow::Open()
{
    UIFinishWindow::Open();
    UIManager::PlayInterfaceSound(&SoundData::LoseWindowSounds);
}

void UILoseWindow::OnAutoClose()
{
    if (GameManager* game = GameManager::Instance()) game->RestartLevel();
}
