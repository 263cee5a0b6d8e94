#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "ui/ShopPage.h"
#include <vector>

namespace engine
{
class RectTransform;
class Template;
class Transform;
} // namespace engine
class BaseSkinData;

/// One page of the shop: a tile for every item of its catalogue folder ("Skins" or "Balls"),
/// smallest sort index first, all in one scrolling container.
class UIShopPage : public engine::Behaviour
{
public:
    static constexpr const char* SkinFolder = "Skins";
    static constexpr const char* BallFolder = "Balls";

    ShopPage Page() const { return m_Page; }
    /// Replaces every tile with a fresh one per item, showing the items' current state.
    void Refresh();
    /// The page's items in display order, loaded on creation.
    const std::vector<const BaseSkinData*>& Skins() const { return m_Skins; }
    engine::RectTransform* Content() const { return m_Content.Get(); }

    void Awake() override;

    static void Reflect(engine::TypeBuilder<UIShopPage>& type);

private:
    /// Immediately, so the rebuilt tiles are the only children even within this frame.
    void DestroyAllChildren(engine::Transform& transform);

    ShopPage m_Page = ShopPage::Skin;
    /// One tile, `UIShopItem` on its root.
    const engine::Template* m_ItemTemplate = nullptr;
    engine::Ref<engine::RectTransform> m_Content;
    std::vector<const BaseSkinData*> m_Skins;
};
