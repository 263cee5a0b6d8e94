#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "ui/ShopPage.h"

namespace engine
{
class Button;
}

/// Opens the shop on its page (and rebuilds the previews).
class UIOpenShopButton : public engine::Behaviour
{
public:
    ShopPage PageToOpen() const { return m_PageToOpen; }

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<UIOpenShopButton>& type);

private:
    void OnClick();

    ShopPage m_PageToOpen = ShopPage::Skin;
    /// The button on this object.
    engine::Ref<engine::Button> m_Button;
};
