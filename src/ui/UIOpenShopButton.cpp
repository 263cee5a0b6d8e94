/*
 * Turns a click on this object's button into UIShopWindow::Open with the authored page, reaching
 * the window through the UI manager.
 */
#include "ui/UIOpenShopButton.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "ui/UIManager.h"
#include "ui/UIShopWindow.h"

static const engine::Registrar<UIOpenShopButton> Registration("UIOpenShopButton");

void UIOpenShopButton::Reflect(engine::TypeBuilder<UIOpenShopButton>& type)
{
    type.Field("m_PageToOpen", &UIOpenShopButton::m_PageToOpen);
}

void UIOpenShopButton::Awake()
{
    // Kept so that OnDestroy unsubscribes from the same button; without a button nothing is
    // subscribed.
    m_Button = GetComponent<engine::Button>();
    if (m_Button) m_Button->OnClick().Add({this, &UIOpenShopButton::OnClick});
}

void UIOpenShopButton::OnDestroy()
{
    if (m_Button) m_Button->OnClick().Remove({this, &UIOpenShopButton::OnClick});
}

void UIOpenShopButton::OnClick()
{
    if (UIManager* ui = UIManager::Instance())
        if (UIShopWindow* shop = ui->ShopWindow()) shop->Open(m_PageToOpen);
}
