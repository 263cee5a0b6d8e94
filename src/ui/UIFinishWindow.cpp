#include "ui/UIFinishWindow.h"
#include "engine/core/GameObject.h"

static const engine::Registrar<UIFinishWindow> Registration("UIFinishWindow");

void UIFinishWindow::Reflect(engine::TypeBuilder<UIFinishWindow>& type)
{
    type.Field("m_AutoCloseDelay", &UIFinishWindow::m_AutoCloseDelay, engine::AtLeast(0));
}

void UIFinishWindow::Open()
{
    GetGameObject().SetActive(true);
    // A second opening restarts the countdown instead of queueing a second move-on.
    StopAllCoroutines();
    StartCoroutine(AutoCloseRoutine());
}

void UIFinishWindow::Close()
{
    GetGameObject().SetActive(false);
}

engine::Routine UIFinishWindow::AutoCloseRoutine()
{
    co_await engine::WaitSeconds{m_AutoCloseDelay};
    // Hiding the window cancels this routine, but the step that is running finishes first.
    Close();
    OnAutoClose();
}
