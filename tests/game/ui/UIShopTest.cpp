/*
 * Opens the real shop window over a small made-up catalogue and checks what the pages list, what
 * buying, refusal and selection do, and what the preview shows. The fixture writes the catalogue's
 * files and swaps in managers that spawn a player and a ball; a test then calls Start, opens a
 * page and clicks tiles. The page tests run once for skins and once for balls, with a PageCase
 * naming the items to use. A selection is followed through the saved preference, the tiles, the
 * preview and the model worn in the level. Clicks act at once but new models are dressed a frame
 * later, so the place of each Frame call matters.
 */
#include "UiGameFixture.h"
#include "characters/CharacterSkin.h"
#include "characters/PlayerCharacter.h"
#include "economy/BaseSkinData.h"
#include "economy/Coins.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Layers.h"
#include "engine/core/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/SaveManager.h"
#include "kick/Ball.h"
#include "ui/UICoins.h"
#include "ui/UIManager.h"
#include "ui/UIShopItem.h"
#include "ui/UIShopPage.h"
#include "ui/UIShopWindow.h"
#include <algorithm>
#include <string>
#include <vector>

namespace
{
/// One item of the small catalogue below.
struct Item
{
    // Serves as the file name of the item's sprite, prefab and data, and as the name of the
    // prefab's root object, which is how Worn and Previewed recognise a model.
    const char* Name;
    int Price;
    int SortIndex;
};

// Sort order differs from name order on both pages, so a page that lists its folder as found fails.
constexpr Item SkinItems[] = {{"Abel", 300, 2}, {"Vantor", 0, 0}, {"Zorn", 120, 1}};
// The first item of each page costs nothing. No test marks it bought, yet it carries no price tag
// and is the selection when nothing has been saved.
constexpr Item BallItems[] = {{"Ball_B0011", 0, 0}, {"Ball_B0012", 80, 2}, {"Ball_B0019", 50, 1}};

/// The real canvas over a three-item catalogue per page, with managers that spawn a small
/// player and ball, so that a selection can be seen on them.
class UIShopTest : public UiGameFixture
{
protected:
    UIShopTest()
    {
        // One real picture is the texture behind all the sprites; the icons are separate assets
        // that look the same.
        m_Content.Write("UI/Icons/Icon.png", ReadFile(RealContent() / "UI/Icons/Vantor.png"));
        WriteCatalogue("Skins", "SkinData", SkinItems, R"({"type": "CharacterSkin"}, {"type": "Animator"})");
        WriteCatalogue("Balls", "BallData", BallItems, R"({"type": "BallSkin"})");
        m_Content.Write("Prefabs/TestPlayer.json",
                        R"({"name": "Player", "components": [{"type": "PlayerCharacter"}]})");
        m_Content.Write("Prefabs/TestBall.json", R"({"name": "Ball",
            "components": [{"type": "Ball", "m_SkinRoot": {"ref": "Skin"}}], "children": [{"name": "Skin"}]})");

        // The fixture's managers have no player or ball to spawn: replace them by ones that do.
        m_World.DestroyImmediate(m_Game->GetGameObject());
        m_ManagersTemplate = std::make_unique<engine::Template>(nlohmann::json::parse(R"({"name": "Managers",
            "components": [{"type": "GameManager", "m_PlayerTemplate": {"asset": "Prefabs/TestPlayer"},
                            "m_BallTemplate": {"asset": "Prefabs/TestBall"}}, {"type": "LevelManager"}]})"),
                                                                m_Assets);
        engine::GameObject* managers = m_ManagersTemplate->Instantiate(m_World);
        // The fixture's pointers still refer to the destroyed components until they are set here,
        // and the helpers and tests below go through them.
        m_Game = managers->GetComponent<GameManager>();
        m_Levels = managers->GetComponent<LevelManager>();
    }

    // Writes three files per item, the item's data pointing at the other two. Zorn becomes
    // UI/Icons/Zorn.json, Prefabs/Skins/Zorn.json and Skins/Zorn.json, the last with price 120 and
    // sort index 1. The text in skinComponents is pasted between the brackets of a JSON array, so
    // it must be a comma-separated list of objects.
    template <std::size_t N>
    void WriteCatalogue(const std::string& folder, const char* type, const Item (&items)[N],
                        const char* skinComponents)
    {
        for (const Item& item : items)
        {
            const std::string name = item.Name;
            m_Content.Write(
                "UI/Icons/" + name + ".json",
                R"({"type": "Sprite", "texture": "UI/Icons/Icon.png", "rect": [0, 0, 256, 256]})");
            // The Body child gives each model a second level, which the preview test needs to see
            // that the layer reaches below the root.
            m_Content.Write("Prefabs/" + folder + "/" + name + ".json",
                            R"({"name": ")" + name + R"(", "components": [)" + skinComponents +
                                R"(], "children": [{"name": "Body"}]})");
            m_Content.Write(folder + "/" + name + ".json",
                            std::string(R"({"type": ")") + type + R"(", "m_Icon": {"asset": "UI/Icons/)" +
                                name + R"("}, "m_Price": )" + std::to_string(item.Price) +
                                R"(, "m_SortIndex": )" + std::to_string(item.SortIndex) +
                                R"(, "m_Template": {"asset": "Prefabs/)" + folder + "/" + name + R"("}})");
        }
    }

    /// The canvas and the first level on screen, the level waiting in the menu.
    void Start()
    {
        SpawnCanvas();
        Frame();
        ASSERT_NE(m_Levels->Player(), nullptr);
        ASSERT_NE(m_Levels->Ball(), nullptr);
    }

    /// Opens the shop as the player does: a tap on the menu's button for that page.
    void OpenByTap(ShopPage page)
    {
        // Goes through the pointer and its hit test, so the menu must be showing and not covered
        // at that spot.
        Tap(CentreOf(page == ShopPage::Skin ? "Menu/ShopButtons/Skins" : "Menu/ShopButtons/Balls"));
        ASSERT_TRUE(Shown("ShopWindow"));
    }

    UIShopWindow& Shop() const { return *Find("ShopWindow").GetComponent<UIShopWindow>(); }
    static const char* PagePath(ShopPage page)
    {
        return page == ShopPage::Skin ? "ShopWindow/Column/Body/SkinPage" : "ShopWindow/Column/Body/BallPage";
    }

    /// The page's tiles in child order, left out those on their way out.
    std::vector<UIShopItem*> Tiles(ShopPage page) const
    {
        // A rebuilt page may still hold its old tiles, marked for destruction, beside the new ones
        // until a frame has passed. Without the filter below, a test that looks straight after a
        // click could find an item twice.
        std::vector<UIShopItem*> tiles;
        for (engine::Transform* child :
             Find(std::string(PagePath(page)) + "/Scroll/Content").GetTransform().Children())
            if (!child->GetGameObject().IsDestroyRequested())
                tiles.push_back(child->GetGameObject().GetComponent<UIShopItem>());
        return tiles;
    }
    UIShopItem& Tile(ShopPage page, std::string_view name) const
    {
        // The reference is good only until the page is rebuilt, so tests call this again after a
        // click that buys or selects. An unknown name throws, which fails the test with that name
        // in the message.
        for (UIShopItem* tile : Tiles(page))
            if (tile->Skin()->Name() == name) return *tile;
        throw std::runtime_error("no tile " + std::string(name));
    }
    static bool PriceShown(const UIShopItem& tile)
    {
        return tile.GetTransform().Find("Price")->GetGameObject().ActiveSelf();
    }
    static bool MarkShown(const UIShopItem& tile)
    {
        return tile.GetTransform().Find("Selected")->GetGameObject().ActiveSelf();
    }
    // Presses the button directly, with no pointer and no frame, so a test can look at the result
    // before the world moves on.
    static void Click(UIShopItem& tile) { tile.GetComponent<engine::Button>()->Click(); }

    static std::string Saved(ShopPage page)
    {
        return page == ShopPage::Skin ? SaveManager::SavedSkin() : SaveManager::SavedBall();
    }
    static void Save(ShopPage page, const char* name)
    {
        if (page == ShopPage::Skin)
            SaveManager::SetSavedSkin(name);
        else
            SaveManager::SetSavedBall(name);
    }
    /// The name of the model the level's player or ball wears now.
    std::string Worn(ShopPage page) const
    {
        // A missing skin reads as an empty name. For the ball, more than one model under the root
        // does so too, so an old model left beside the new one fails a comparison instead of going
        // unnoticed.
        if (page == ShopPage::Skin)
        {
            const CharacterSkin* skin = m_Levels->Player()->CurrentSkin();
            return skin ? skin->GetGameObject().Name() : "";
        }
        const engine::Transform* root = m_Levels->Ball()->SkinRoot();
        return root->ChildCount() == 1 ? root->GetChild(0)->GetGameObject().Name() : "";
    }
    /// The name of the model in the shop's preview of that kind.
    std::string Previewed(ShopPage page) const
    {
        // The preview does not hang under the canvas, so Find cannot reach it; its camera's parent
        // is the way in. As in Worn, only a single model in the container gives a name.
        engine::Transform& stage =
            *Find("ShopWindow").GetComponent<UIShopWindow>()->PreviewCamera()->GetTransform().Parent();
        const engine::Transform& container = *stage.Find(page == ShopPage::Skin ? "Skin" : "Ball");
        return container.ChildCount() == 1 ? container.GetChild(0)->GetGameObject().Name() : "";
    }

    engine::Transform& CoinLabel() const { return UIManager::Instance()->CoinsUI()->GetTransform(); }

    std::unique_ptr<engine::Template> m_ManagersTemplate;
};

/// What a page shows, for each page.
struct PageCase
{
    ShopPage Page;
    const char* Bought; ///< bought before the shop opens, and saved as the selection
    // Must have a price above zero: one test pays exactly that price and another comes one coin
    // short of it.
    const char* NotBought;
    // The names by rising sort index, not by name: Vantor 0, Zorn 1, Abel 2.
    std::vector<std::string> Order;
};

// GoogleTest finds this function through the argument's namespace and uses it to print the
// parameter; without it a failure would show the raw bytes of the struct.
void PrintTo(const PageCase& c, std::ostream* out)
{
    *out << (c.Page == ShopPage::Skin ? "skins" : "balls");
}

class UIShopPageTest : public UIShopTest, public ::testing::WithParamInterface<PageCase>
{
};

const PageCase PageCases[] = {
    {ShopPage::Skin, "Abel", "Zorn", {"Vantor", "Zorn", "Abel"}},
    {ShopPage::Ball, "Ball_B0012", "Ball_B0019", {"Ball_B0011", "Ball_B0019", "Ball_B0012"}},
};
} // namespace

TEST_P(UIShopPageTest, ListsItsItemsInSortOrderWithPricesAndMarksTheSavedSelection)
{
    const PageCase& c = GetParam();
    // The purchase and the selection are stored before the canvas exists, so the page has to read
    // them when it is built.
    engine::Prefs::SetInt(std::string(BaseSkinData::BoughtKeyPrefix) + c.Bought, 1);
    Save(c.Page, c.Bought);
    Start();
    OpenByTap(c.Page);

    EXPECT_EQ(Shop().CurrentPage(), Find(PagePath(c.Page)).GetComponent<UIShopPage>());
    EXPECT_TRUE(Shown(PagePath(c.Page)));
    EXPECT_FALSE(Shown(PagePath(c.Page == ShopPage::Skin ? ShopPage::Ball : ShopPage::Skin)));

    // Collected in child order, which is the order the page laid its tiles out in, and compared as
    // a whole at the end.
    std::vector<std::string> order;
    for (const UIShopItem* tile : Tiles(c.Page))
    {
        const BaseSkinData& item = *tile->Skin();
        order.push_back(item.Name());
        SCOPED_TRACE(item.Name());
        EXPECT_EQ(
            tile->GetTransform().Find("Icon")->GetGameObject().GetComponent<engine::Image>()->GetSprite(),
            item.Icon());
        // Two null pointers would satisfy the comparison above, so a missing icon has to be ruled
        // out separately.
        ASSERT_NE(item.Icon(), nullptr);
        // The price is written for bought items too; only its tag hides.
        EXPECT_EQ(tile->GetTransform()
                      .Find("Price/Text")
                      ->GetGameObject()
                      .GetComponent<engine::TextLabel>()
                      ->Text(),
                  std::to_string(item.Price()));
        EXPECT_EQ(PriceShown(*tile), item.Name() == c.NotBought);
        EXPECT_EQ(MarkShown(*tile), item.Name() == c.Bought);
    }
    EXPECT_EQ(order, c.Order);
}

TEST_P(UIShopPageTest, BuyingWithTheExactBalanceLeavesNothingMarksTheItemBoughtAndSelectsIt)
{
    const PageCase& c = GetParam();
    Start();
    OpenByTap(c.Page);
    const int price = Tile(c.Page, c.NotBought).Skin()->Price();
    // The edge of what can be afforded: 120 coins for Zorn at 120, or 50 for the ball at 50. The
    // page is already open, so the click must use the balance of that moment.
    Coins::SetValue(price);

    Click(Tile(c.Page, c.NotBought));
    EXPECT_EQ(Coins::Value(), 0);
    // No frame has been stepped since the click, so the label must follow the balance at once.
    EXPECT_EQ(Text("Coins/Value"), "0");
    EXPECT_EQ(engine::Prefs::GetInt(std::string(BaseSkinData::BoughtKeyPrefix) + c.NotBought, 0), 1);
    EXPECT_EQ(Saved(c.Page), c.NotBought);
    // The wobble belongs to a refused purchase; a successful one must not set it off.
    EXPECT_FALSE(engine::Tween::IsTweening(CoinLabel()));

    // The page was rebuilt: the new tile has lost its price tag and carries the mark alone.
    UIShopItem& bought = Tile(c.Page, c.NotBought);
    EXPECT_FALSE(PriceShown(bought));
    for (const UIShopItem* tile : Tiles(c.Page))
        EXPECT_EQ(MarkShown(*tile), tile == &bought) << tile->Skin()->Name();
    // The same number of tiles as before: the rebuild replaced them and did not add to them.
    EXPECT_EQ(Tiles(c.Page).size(), c.Order.size());

    // A second click on the item now owned selects it (it already is): nothing more is spent.
    Coins::SetValue(price);
    // The balance would again cover the price exactly, so buying the item twice would show up as
    // 0.
    Click(bought);
    EXPECT_EQ(Coins::Value(), price);
}

TEST_P(UIShopPageTest, OneCoinShortWobblesTheTileAndTheCoinLabelAndChangesNothing)
{
    const PageCase& c = GetParam();
    Start();
    OpenByTap(c.Page);
    UIShopItem& tile = Tile(c.Page, c.NotBought);
    // A Ref turns false once its object is destroyed, which a plain reference cannot tell. It is
    // how the test sees that the page was not rebuilt.
    const engine::Ref<UIShopItem> alive(&tile);
    // One below the price: 119 for Zorn, 49 for the ball.
    const int balance = tile.Skin()->Price() - 1;
    Coins::SetValue(balance);
    const std::string selected = Saved(c.Page);
    const engine::Ref<PlayerCharacter> player(m_Levels->Player());

    Click(tile);
    EXPECT_EQ(Coins::Value(), balance);
    EXPECT_FALSE(engine::Prefs::HasKey(std::string(BaseSkinData::BoughtKeyPrefix) + c.NotBought));
    EXPECT_EQ(Saved(c.Page), selected);
    ASSERT_TRUE(alive) << "nothing rebuilt";
    EXPECT_EQ(m_Levels->Player(), player.Get()) << "nothing respawned";
    EXPECT_TRUE(player);
    EXPECT_TRUE(engine::Tween::IsTweening(tile.GetTransform()));
    EXPECT_TRUE(engine::Tween::IsTweening(CoinLabel()));

    // A wobble in the screen plane: about z only.
    float largest = 0.0f;
    // Thirty frames of 1/120 s are 0.25 s, well inside the wobble, which the checks further down
    // place between 0.45 and 0.55 s.
    for (int i = 0; i < 30; ++i)
    {
        Frame();
        const glm::vec3 euler = engine::math::ToEuler(CoinLabel().LocalRotation());
        // Angles may come back just below 360 for a small negative turn, so the distance to the
        // nearer end is used: 359.9 counts as 0.1, not as a large tilt.
        EXPECT_NEAR(std::min(euler.x, 360.0f - euler.x), 0.0f, 1e-3f);
        EXPECT_NEAR(std::min(euler.y, 360.0f - euler.y), 0.0f, 1e-3f);
        largest = std::max(largest, std::min(euler.z, 360.0f - euler.z));
    }
    // Without a lower bound a label that never moved would pass the checks in the loop.
    EXPECT_GT(largest, 5.0f);

    // A second click restarts the wobble from the settled pose instead of adding another one.
    Click(tile);
    EXPECT_EQ(CoinLabel().LocalRotation(), glm::quat(1, 0, 0, 0)) << "the running wobble was finished first";
    // The first wobble has already run for 0.25 s, so by its own clock it would be 0.70 s old here
    // and over. Still tweening means the second click started the time afresh.
    Advance(0.45);
    EXPECT_TRUE(engine::Tween::IsTweening(tile.GetTransform()));
    Advance(0.1);
    // Compared exactly, not nearly: the wobble must end on the resting pose, or repeated refusals
    // would leave the tile and the label slightly turned.
    for (const engine::Transform* shaken : {&tile.GetTransform(), &CoinLabel()})
    {
        EXPECT_FALSE(engine::Tween::IsTweening(*shaken));
        EXPECT_EQ(shaken->LocalRotation(), glm::quat(1, 0, 0, 0));
    }
    EXPECT_EQ(Coins::Value(), balance);
}

TEST_P(UIShopPageTest, SelectingABoughtItemRespawnsThePlayerAndTheBallWearingIt)
{
    const PageCase& c = GetParam();
    engine::Prefs::SetInt(std::string(BaseSkinData::BoughtKeyPrefix) + c.Bought, 1);
    Start();
    OpenByTap(c.Page);
    const std::string before = Saved(c.Page);
    // Clicking the item already selected does nothing, so the test would prove nothing if it were
    // the default one.
    ASSERT_NE(before, c.Bought);
    ASSERT_EQ(Worn(c.Page), before);
    // Both are watched on both pages, because choosing a skin or a ball respawns the pair of them.
    const engine::Ref<PlayerCharacter> oldPlayer(m_Levels->Player());
    const engine::Ref<Ball> oldBall(m_Levels->Ball());

    Click(Tile(c.Page, c.Bought));
    EXPECT_EQ(Saved(c.Page), c.Bought);
    EXPECT_FALSE(oldPlayer) << "destroyed";
    EXPECT_FALSE(oldBall) << "destroyed";
    ASSERT_NE(m_Levels->Player(), nullptr);
    ASSERT_NE(m_Levels->Ball(), nullptr);
    // The preview changes within the click, while the model in the level waits for the frame
    // below.
    EXPECT_EQ(Previewed(c.Page), c.Bought);
    Frame(); // the new player and ball dress in their start hooks
    EXPECT_EQ(Worn(c.Page), c.Bought);
    // The position of the Start object in the fixture's test level.
    EXPECT_EQ(m_Levels->Player()->GetTransform().Position(), glm::vec3(0, 0, 2)) << "back at the start spot";
    EXPECT_TRUE(MarkShown(Tile(c.Page, c.Bought)));

    // The selected item again: nothing is respawned or rebuilt.
    const engine::Ref<PlayerCharacter> player(m_Levels->Player());
    const engine::Ref<UIShopItem> tile(&Tile(c.Page, c.Bought));
    Click(*tile);
    EXPECT_TRUE(player);
    EXPECT_TRUE(tile);
    // The Ref shows that the old tile lives, and the address shows that it is still the one on the
    // page.
    EXPECT_EQ(&Tile(c.Page, c.Bought), tile.Get());
}

INSTANTIATE_TEST_SUITE_P(BothPages, UIShopPageTest, ::testing::ValuesIn(PageCases));

TEST_F(UIShopTest, ThePreviewShowsTheSelectionOnTheUiLayerToItsOwnCameraOnlyWhileTheShopIsOpen)
{
    Start();
    OpenByTap(ShopPage::Skin);
    engine::Camera& camera = *Shop().PreviewCamera();
    engine::Transform& stage = *camera.GetTransform().Parent();

    EXPECT_EQ(Previewed(ShopPage::Skin), "Vantor");
    EXPECT_EQ(Previewed(ShopPage::Ball), "Ball_B0011");
    // Out of the canvas (whose scale would squash it) and far from the pitch.
    EXPECT_EQ(stage.Parent(), nullptr);
    EXPECT_GT(glm::length(stage.Position() - m_Levels->Player()->GetTransform().Position()), 500.0f);

    const engine::GameObject& model = stage.Find("Skin")->GetChild(0)->GetGameObject();
    ASSERT_NE(model.GetComponent<engine::Animator>(), nullptr);
    EXPECT_EQ(model.GetComponent<engine::Animator>()->Controller(),
              m_Assets.Load<engine::AnimatorController>("Animators/Footballer"));
    // Starts with the two roots and grows while it is walked, so the loop ends up visiting whole
    // trees. It goes by index because push_back may move the elements and would invalidate an
    // iterator. Two roots and their two bodies make the 4 checked below.
    std::vector<engine::Transform*> models = {stage.Find("Skin")->GetChild(0),
                                              stage.Find("Ball")->GetChild(0)};
    for (std::size_t i = 0; i < models.size(); ++i)
    {
        EXPECT_EQ(models[i]->GetGameObject().Layer(), engine::Layers::UI)
            << models[i]->GetGameObject().Path();
        for (engine::Transform* child : models[i]->Children())
            models.push_back(child);
    }
    EXPECT_EQ(models.size(), 4u) << "both models and their bodies";

    // The mask holds the UI layer's bit alone, so the camera leaves the pitch out, and models on
    // another layer would not be drawn by it.
    EXPECT_EQ(camera.CullingMask(), 1u << engine::Layers::UI);
    const engine::Rect area =
        Find("ShopWindow/Column/Preview").GetComponent<engine::RectTransform>()->ScreenRect();
    // The camera takes its rectangle as fractions of the screen and the panel gives pixels: a
    // panel 270 pixels wide on the 540-pixel screen is 0.5.
    const glm::vec2 screen(engine::Screen::Width(), engine::Screen::Height());
    const glm::vec4 rect = camera.Rect();
    EXPECT_NEAR(rect.x, area.Min.x / screen.x, 1e-4f);
    EXPECT_NEAR(rect.y, area.Min.y / screen.y, 1e-4f);
    EXPECT_NEAR(rect.z, area.Size.x / screen.x, 1e-4f);
    EXPECT_NEAR(rect.w, area.Size.y / screen.y, 1e-4f);
    EXPECT_GT(rect.y, 0.4f) << "the upper part of the window";
    EXPECT_LT(rect.w, 0.5f);

    // Being listed among all cameras is taken as the sign that it draws; it must drop out when the
    // window closes and return when it opens.
    const auto drawing = [&]
    {
        const auto& all = engine::Camera::AllCameras();
        return std::find(all.begin(), all.end(), &camera) != all.end();
    };
    EXPECT_TRUE(drawing());
    Find("ShopWindow/Column/Header/Close").GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(Shown("ShopWindow"));
    EXPECT_FALSE(drawing());
    // Reopened on the other page: previews rebuilt, tiles kept.
    const std::vector<UIShopItem*> skinTiles = Tiles(ShopPage::Skin);
    OpenByTap(ShopPage::Ball);
    EXPECT_TRUE(drawing());
    EXPECT_EQ(Shop().CurrentPage(), Find(PagePath(ShopPage::Ball)).GetComponent<UIShopPage>());
    EXPECT_EQ(Tiles(ShopPage::Skin), skinTiles);
    Tap(CentreOf("ShopWindow/Column/Preview"));
    EXPECT_EQ(m_Game->Stage(), Stage::Menu) << "a tap on the open shop never starts the level";
}
