/*
 * Checks the shop items, first with small items made for the test and then with the shipped
 * content. The fixture writes a JSON file into its own content folder and loads it through the
 * asset database, so the item's name comes from the file. That name links the parts: it forms the
 * "IsBuyed_" preference key and is what selecting saves. The last test walks over the real skins
 * and balls and checks prices, names, sort order and models on an empty store.
 */
#include "characters/CharacterSkin.h"
#include "economy/BallData.h"
#include "economy/BallSkin.h"
#include "economy/Coins.h"
#include "economy/SkinData.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentFolder.h"
#include "engine/assets/Template.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "game/SaveManager.h"
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>

namespace
{
/// Shop items written into a content folder of their own, over an empty store.
class SkinCatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override { engine::Prefs::OpenInMemory(); }
    void TearDown() override { engine::Prefs::OpenInMemory(); }

    // The file has to be written before the load; the name given here becomes the item's name and
    // so part of its preference key.
    const SkinData& Skin(const std::string& name, int price)
    {
        m_Content.Write("Skins/" + name + ".json",
                        R"({"type": "SkinData", "m_Price": )" + std::to_string(price) + "}");
        return *m_Assets.Load<SkinData>("Skins/" + name);
    }
    const BallData& Ball(const std::string& name, int price)
    {
        m_Content.Write("Balls/" + name + ".json",
                        R"({"type": "BallData", "m_Price": )" + std::to_string(price) + "}");
        return *m_Assets.Load<BallData>("Balls/" + name);
    }

    // Must stay declared before m_Assets, whose initialiser asks it for the root folder.
    ContentFolder m_Content;
    engine::AssetDatabase m_Assets{m_Content.Root()};
};
} // namespace

TEST_F(SkinCatalogueTest, BoughtIsReadFromTheFlagUnlessTheItemIsFree)
{
    // A priced item is bought only when its flag is exactly 1, while a price of 0 or less counts
    // as bought whatever the flag says.
    const struct
    {
        const char* Name;
        int Price;
        // Empty means that no entry is written, which differs from a stored 0.
        std::optional<int> Flag;
        bool Bought;
    } cases[] = {
        {"Never", 100, std::nullopt, false},
        {"One", 100, 1, true},
        {"Two", 100, 2, false},
        {"Zero", 100, 0, false},
        {"Minus", 100, -1, false},
        {"Free", 0, std::nullopt, true},
        {"FreeZero", 0, 0, true},
        {"Negative", -5, std::nullopt, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        if (c.Flag) engine::Prefs::SetInt(std::string("IsBuyed_") + c.Name, *c.Flag);
        EXPECT_EQ(Skin(c.Name, c.Price).IsBuyed(), c.Bought);
    }
}

TEST_F(SkinCatalogueTest, TheFlagIsWrittenWhateverThePrice)
{
    const SkinData& free = Skin("Free", 0);
    // The 0 reaches the store, yet the item still reads as bought because its price is 0.
    free.SetIsBuyed(false);
    EXPECT_EQ(engine::Prefs::GetInt("IsBuyed_Free", -1), 0);
    EXPECT_TRUE(free.IsBuyed());

    const BallData& priced = Ball("Priced", 150);
    priced.SetIsBuyed(true);
    EXPECT_EQ(engine::Prefs::GetInt("IsBuyed_Priced", -1), 1);
    priced.SetIsBuyed(false);
    EXPECT_FALSE(priced.IsBuyed());
}

TEST_F(SkinCatalogueTest, BuyingMarksTheItemAndLeavesTheBalanceToTheShop)
{
    Coins::SetValue(500);
    const SkinData& skin = Skin("Gold", 300);
    // Takes no coins: with a price of 300 the balance stays at 500, so the caller has to charge
    // for the item.
    skin.Buy();
    EXPECT_TRUE(skin.IsBuyed());
    EXPECT_EQ(Coins::Value(), 500);
}

TEST_F(SkinCatalogueTest, ASkinAndABallWithOneNameShareTheirBoughtFlag)
{
    const SkinData& skin = Skin("Twin", 200);
    const BallData& ball = Ball("Twin", 200);
    // Both items use the key "IsBuyed_Twin", since the kind is not part of it; this is why the
    // shipped names must differ across both folders.
    skin.Buy();
    EXPECT_TRUE(ball.IsBuyed());
}

TEST_F(SkinCatalogueTest, SelectingSavesTheNameOfItsOwnKindOnly)
{
    const SkinData& skin = Skin("Locked", 400);
    const BallData& ball = Ball("Striped", 100);
    // Differs from the first skin only in letter case, to show that names are compared exactly.
    const SkinData& lookalike = Skin("locked", 400);

    skin.Select(); // ownership is the shop's business
    EXPECT_EQ(SaveManager::SavedSkin(), "Locked");
    // No ball was chosen yet, so the default name is returned.
    EXPECT_EQ(SaveManager::SavedBall(), "Ball_B0011");
    EXPECT_TRUE(skin.IsSelected());
    EXPECT_FALSE(lookalike.IsSelected());
    EXPECT_FALSE(ball.IsSelected());

    ball.Select();
    EXPECT_TRUE(ball.IsSelected());
    EXPECT_TRUE(skin.IsSelected());
}

// The shipped shop: the defaults exist, are free and selected on a fresh install; every item
// wears a model whose root carries the right marker; identities and orders do not clash.
TEST(ShippedCatalogueTest, DefaultsAreFreeAndSelectedAndEveryItemCarriesItsModel)
{
    engine::Prefs::OpenInMemory();
    engine::AssetDatabase assets(std::filesystem::path(GOALRUSH_SOURCE_DIR) / "content");
    engine::World world;
    // Shared by both calls of the check, so a name used by a skin and a ball is caught; the sort
    // indices are collected per call and may repeat across kinds.
    std::set<std::string> names;

    // The marker argument is a null pointer that is never followed; it only carries the component
    // type to look for on the model.
    const auto check = [&](const auto& items, std::string_view defaultName, auto marker)
    {
        using Marker = std::remove_pointer_t<decltype(marker)>;
        std::set<int> orders;
        int priced = 0;
        for (const auto* item : items)
        {
            SCOPED_TRACE(item->Name());
            EXPECT_TRUE(names.insert(item->Name()).second) << "the name is used in both folders";
            EXPECT_TRUE(orders.insert(item->SortIndex()).second) << "two items share a sort index";
            EXPECT_EQ(item->IsSelected(), item->Name() == defaultName);
            if (item->Name() == defaultName)
                EXPECT_EQ(item->Price(), 0);
            else
            {
                EXPECT_GT(item->Price(), 0);
                EXPECT_FALSE(item->IsBuyed());
                ++priced;
            }
            // A fatal failure returns from this lambda only, so the balls are still checked after
            // a broken skin.
            ASSERT_NE(item->Template(), nullptr);
            engine::GameObject* model = item->Template()->Instantiate(world);
            ASSERT_NE(model, nullptr);
            EXPECT_NE(model->GetComponent<Marker>(), nullptr);
            // Removes each model at once, so they do not pile up in the world.
            world.DestroyImmediate(*model);
        }
        // Keeps the check from passing on an empty or nearly empty folder, where the loop would
        // have little to verify.
        EXPECT_GE(priced, 7);
    };
    const std::vector<SkinData*> skins = assets.LoadAll<SkinData>("Skins");
    const std::vector<BallData*> balls = assets.LoadAll<BallData>("Balls");
    check(skins, "Vantor", static_cast<CharacterSkin*>(nullptr));
    check(balls, "Ball_B0011", static_cast<BallSkin*>(nullptr));
    // With nothing saved, the current items must resolve to the defaults.
    EXPECT_EQ(SaveManager::CurrentSkinData()->Name(), "Vantor");
    EXPECT_EQ(SaveManager::CurrentBallData()->Name(), "Ball_B0011");
}
