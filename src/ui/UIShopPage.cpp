/*
 * Loads a page's skins or balls once in Awake, sorts them, and builds a tile for each under the
 * content. Refresh can run again at any time: it reuses the sorted list, clears the container and
 * lets each new tile read its item's state through Initialize.
 */
#include "ui/UIShopPage.h"
#include "economy/BaseSkinData.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "ui/UIShopItem.h"
#include <algorithm>

static const engine::Registrar<UIShopPage> Registration("UIShopPage");

void UIShopPage::Reflect(engine::TypeBuilder<UIShopPage>& type)
{
    type.Field("m_Page", &UIShopPage::m_Page)
        .Field("m_ItemTemplate", &UIShopPage::m_ItemTemplate)
        .Field("m_Content", &UIShopPage::m_Content);
}

void UIShopPage::Awake()
{
    // Without an asset database the list stays empty, and the Refresh below just clears the
    // container.
    m_Skins.clear();
    if (engine::AssetDatabase* assets = engine::AssetDatabase::Current())
        for (const BaseSkinData* skin :
             assets->LoadAll<BaseSkinData>(m_Page == ShopPage::Skin ? SkinFolder : BallFolder))
            m_Skins.push_back(skin);
    // Items with equal sort indices come in no guaranteed order, since std::sort is not stable.
    std::sort(m_Skins.begin(), m_Skins.end(),
              [](const BaseSkinData* a, const BaseSkinData* b) { return a->SortIndex() < b->SortIndex(); });
    Refresh();
}

void UIShopPage::Refresh()
{
    if (!m_Content) return;
    engine::Transform& content = m_Content->GetTransform();
    // Done before the template check, so a page without a template ends up empty instead of
    // keeping old tiles.
    DestroyAllChildren(content);
    if (!m_ItemTemplate) return;
    for (const BaseSkinData* skin : m_Skins)
    {
        engine::GameObject* tile = m_ItemTemplate->Instantiate(GetWorld(), &content);
        if (UIShopItem* item = tile ? tile->GetComponent<UIShopItem>() : nullptr) item->Initialize(*skin);
    }
}

void UIShopPage::DestroyAllChildren(engine::Transform& transform)
{
    // Ends only because DestroyImmediate takes the child out at once; with a destruction put off
    // to the end of the frame the count would never fall.
    while (transform.ChildCount() > 0)
        GetWorld().DestroyImmediate(transform.GetChild(0)->GetGameObject());
}
