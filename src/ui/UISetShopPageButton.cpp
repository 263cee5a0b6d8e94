/*
 * Turns a click on this object's button into UIShopWindow::SetPage, which only swaps the visible
 * page; unlike Open, it neither activates the window nor renews the previews.
 */
#include "ui/UISetShopPageButton.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "ui/UIManager.h"
#include "ui/UIShopWindow.h"

static const engine::Registrar<UISetShopPageButton> Registration("UISetShopPageButton");

void UISetShopPageButton::Reflect(engine::TypeBuilder<UISetShopPageButton>& type)
{
    type.Field("m_PageToOpen", &UISetShopPageButton::m_PageToOpen);
}

void UISetShopPageButton::Awake()
{
    // Kept for OnDestroy, which must remove the listener from this same button.
    m_Button = GetComponent<engine::Button>();
    if (m_Button) m_Button->OnClick().Add({this, &UISetShopPageButton::OnClick});
}

void UISetShopPageButton::OnDestroy()
{
    if (m_Button) m_Button->OnClick().Remove({this, &UISetShopPageButton::OnClick});
}

void UISetShopPageButton::OnClick()
{
    if (UIManager* ui = UIManager::Instance())
        if (UIShopWindow* shop = ui->ShopWindow()) shop->SetPage(m_PageToOpen);
}
