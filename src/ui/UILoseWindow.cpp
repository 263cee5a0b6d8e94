#include "ui/UILoseWindow.h"
#include "game/GameManager.h"

static const engine::Registrar<UILoseWindow> Registration("UILoseWindow");

void UILoseWindow::Reflect(engine::TypeBuilder<UILoseWindow>& type)
{
    type.Base<UIFinishWindow>();
}

void UILoseWindow::OnAutoClose()
{
    if (GameManager* game = GameManager::Instance()) game->RestartLevel();
}
