/*
 * Keeps a text label equal to the coin balance by subscribing to its changes between enable and
 * disable; each change rereads the total instead of adding the difference, so a missed change
 * cannot leave an error behind.
 */
#include "ui/UICoins.h"
#include "economy/Coins.h"
#include "engine/ui/TextLabel.h"
#include <string>

static const engine::Registrar<UICoins> Registration("UICoins");

void UICoins::Reflect(engine::TypeBuilder<UICoins>& type)
{
    type.Field("m_ValueText", &UICoins::m_ValueText);
}

void UICoins::Refresh()
{
    if (m_ValueText) m_ValueText->SetText(std::to_string(Coins::Value()));
}

void UICoins::OnEnable()
{
    Refresh();
    Coins::OnValueChanged().Add({this, &UICoins::OnValueChanged});
}

void UICoins::OnDisable()
{
    Coins::OnValueChanged().Remove({this, &UICoins::OnValueChanged});
}

void UICoins::OnValueChanged(int /*changeValue*/)
{
    Refresh();
}
