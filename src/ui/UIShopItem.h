#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace engine
{
class Button;
class GameObject;
class Image;
class TextLabel;
class Transform;
} // namespace engine
class BaseSkinData;

/// One tile of a shop page. A click on a bought item selects it; a click on another buys it when
/// the balance allows (and selects it at once), or wobbles the tile and the HUD coin label.
class UIShopItem : public engine::Behaviour
{
public:
    /// Binds the tile to `skin` and shows its icon, price, price tag and selection mark.
    void Initialize(const BaseSkinData& skin);
    const BaseSkinData* Skin() const { return m_Skin; }

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<UIShopItem>& type);

private:
    void OnClick();
    void Buy();
    /// Saves the selection, respawns the player and the ball in it and rebuilds the shop, which
    /// destroys this tile: nothing may touch the tile after it.
    void Select();
    /// A short wobble in the screen plane; a wobble still running is finished first, so repeated
    /// clicks restart it instead of piling up.
    static void DoShake(engine::Transform& target);

    engine::Ref<engine::Image> m_IconImage;
    engine::Ref<engine::TextLabel> m_PriceText;
    /// The price tag, shown while the item is not bought.
    engine::Ref<engine::GameObject> m_PriceObject;
    /// The selection mark, shown while the item is the selected one.
    engine::Ref<engine::GameObject> m_SelectedObject;
    const BaseSkinData* m_Skin = nullptr;
    engine::Ref<engine::Button> m_Button;
};
