/*
 * Shows one skin as a shop tile and handles the click on it. Initialize fills the tile from the
 * skin once; a click then goes to Select for an owned skin or to Buy for another, and a successful
 * Buy ends in Select. Select has the shop rebuild its current page, so changed state appears on
 * new tiles rather than on this one.
 */
#include "ui/UIShopItem.h"
#include "audio/SoundData.h"
#include "economy/BaseSkinData.h"
#include "economy/Coins.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/LevelManager.h"
#include "ui/UICoins.h"
#include "ui/UIManager.h"
#include "ui/UIShopWindow.h"
#include <string>

static const engine::Registrar<UIShopItem> Registration("UIShopItem");

void UIShopItem::Reflect(engine::TypeBuilder<UIShopItem>& type)
{
    type.Field("m_IconImage", &UIShopItem::m_IconImage)
        .Field("m_PriceText", &UIShopItem::m_PriceText)
        .Field("m_PriceObject", &UIShopItem::m_PriceObject)
        .Field("m_SelectedObject", &UIShopItem::m_SelectedObject);
}

void UIShopItem::Awake()
{
    m_Button = GetComponent<engine::Button>();
    if (m_Button) m_Button->OnClick().Add({this, &UIShopItem::OnClick});
}

void UIShopItem::OnDestroy()
{
    if (m_Button) m_Button->OnClick().Remove({this, &UIShopItem::OnClick});
}

void UIShopItem::Initialize(const BaseSkinData& skin)
{
    // Only the address is kept, so the skin must outlive the tile. The price tag and the mark
    // below are read once and do not follow later changes.
    m_Skin = &skin;
    if (m_IconImage) m_IconImage->SetSprite(skin.Icon());
    if (m_PriceText) m_PriceText->SetText(std::to_string(skin.Price()));
    if (m_PriceObject) m_PriceObject->SetActive(!skin.IsBuyed());
    if (m_SelectedObject) m_SelectedObject->SetActive(skin.IsSelected());
}

void UIShopItem::OnClick()
{
    if (!m_Skin) return;
    if (m_Skin->IsBuyed())
        Select();
    else
        Buy();
}

void UIShopItem::Buy()
{
    // A balance equal to the price is enough: 100 coins buy an item at 100 and leave 0. A refusal
    // changes neither the balance nor the skin.
    if (Coins::Value() < m_Skin->Price())
    {
        DoShake(GetTransform());
        if (UIManager* ui = UIManager::Instance())
            if (UICoins* coins = ui->CoinsUI()) DoShake(coins->GetTransform());
        UIManager::PlayInterfaceSound(&SoundData::RefusedSounds);
        return;
    }
    m_Skin->Buy();
    Coins::SetValue(Coins::Value() - m_Skin->Price());
    UIManager::PlayInterfaceSound(&SoundData::PurchaseSounds);
    // Must stay last, as it can destroy this tile; the payment and the sound are done by now.
    Select();
}

void UIShopItem::Select()
{
    // A click on the selected item ends here, sparing a respawn and a rebuild that would change
    // nothing.
    if (m_Skin->IsSelected()) return;
    m_Skin->Select();
    if (LevelManager* levels = LevelManager::Instance()) levels->RefreshSkins();
    if (UIManager* ui = UIManager::Instance())
        if (UIShopWindow* shop = ui->ShopWindow()) shop->Refresh(true);
}

void UIShopItem::DoShake(engine::Transform& target)
{
    engine::Tween::Complete(target);
    // The callbacks hold the transform itself, not this tile: the tile may be rebuilt while the
    // coin label still wobbles, and a tween dies with its target, so the pointer never dangles.
    engine::Transform* shaken = &target;
    const auto read = engine::TweenGetter::FromCallable(
        [shaken] { return engine::math::ToEuler(shaken->LocalRotation()); });
    // Only z is written, so whatever the shake does to x and y is dropped and the target turns in
    // the screen plane. The completion callback then sets the identity rotation, so a target must
    // be one that rests unrotated.
    const auto write = engine::TweenSetter::FromCallable(
        [shaken](const glm::vec3& euler)
        { shaken->SetLocalRotation(engine::math::Euler(0.0f, 0.0f, euler.z)); });
    engine::Tween::Shake(read, write, 0.5f, glm::vec3(75.0f), 10, 25.0f, true, engine::ShakeMode::Harmonic,
                         engine::AxisMask::All)
        .SetTarget(target)
        .OnComplete(engine::Delegate<void()>::FromCallable(
            [shaken] { shaken->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f)); }));
}
