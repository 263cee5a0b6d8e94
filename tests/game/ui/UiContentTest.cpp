/*
 * Checks the shipped UI prefabs themselves: that each one loads and validates, and that a freshly
 * spawned canvas shows the right parts and hands out the objects other code asks it for.
 */
#include "UiGameFixture.h"
#include "ui/UICoins.h"
#include "ui/UIManager.h"
#include "ui/UIShopWindow.h"
#include <string>
#include <vector>

namespace
{
class UiContentTest : public UiGameFixture
{
};
} // namespace

TEST_F(UiContentTest, EveryUiPrefabLoadsWithoutAFault)
{
    // Reads the real content folder, not the fixture's partial copy, so references to assets
    // outside the copied folders can be resolved too.
    engine::AssetDatabase content(RealContent());
    for (const std::string& path : content.List("Prefabs/UI"))
    {
        SCOPED_TRACE(path);
        const auto* prefab = content.Load<engine::Template>(path);
        ASSERT_NE(prefab, nullptr);
        // Compared with an empty list so that a failure prints the faults found.
        EXPECT_EQ(prefab->Validate(), std::vector<std::string>{});
    }
    // Keeps the loop from passing on an empty or wrongly named folder.
    EXPECT_GE(content.List("Prefabs/UI").size(), 6u);
}

TEST_F(UiContentTest, TheCanvasStartsInTheMenuStateAndHandsOutTheShopAndTheCoinLabel)
{
    SpawnCanvas();
    Frame();
    EXPECT_TRUE(Shown("Menu"));
    EXPECT_TRUE(Shown("TutorialStage1"));
    EXPECT_TRUE(Shown("HUD"));
    EXPECT_FALSE(Shown("TutorialStage2"));
    EXPECT_FALSE(Shown("WinWindow"));
    EXPECT_FALSE(Shown("LoseWindow"));
    EXPECT_FALSE(Shown("ShopWindow"));

    UIManager* ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(&ui->GetGameObject(), m_Canvas);
    EXPECT_EQ(ui->CoinsUI(), Find("Coins").GetComponent<UICoins>());
    EXPECT_EQ(ui->ShopWindow(), Find("ShopWindow").GetComponent<UIShopWindow>());
    EXPECT_EQ(ui->TutorialStage2(), &Find("TutorialStage2"));

    // Portrait, on the reference resolution's scale: the HUD sits in the top band of the screen.
    const engine::Rect coins = Find("Coins").GetComponent<engine::RectTransform>()->ScreenRect();
    // Screen y grows upwards, so on the 960-pixel screen the counter's lower edge must lie above
    // 816.
    EXPECT_GT(coins.Min.y, engine::Screen::Height() * 0.85f);
    EXPECT_LE(coins.Max().x, static_cast<float>(engine::Screen::Width()));
}
