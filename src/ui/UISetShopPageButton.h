#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "ui/ShopPage.h"

namespace engine
{
class Button;
}

/// Switches the open shop to its page, without rebuilding anything.
class UISetShopPageButton : public engine::Behaviour
{
public:
    ShopPage PageToOpen() const { return m_PageToOpen; }

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<UISetShopPageButton>& type);

private:
    void OnClick();

    ShopPage m_PageToOpen = ShopPage::Skin;
    /// The button on this object.
    engine::Ref<engine::Button> m_Button;
};
