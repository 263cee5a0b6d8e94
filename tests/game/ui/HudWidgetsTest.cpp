/*
 * Checks the level progress bar, the level label and the coin label on the real canvas. Tests set
 * the saved level first, spawn the canvas, then step one frame so that the stage machine starts
 * that level and the widgets fill in. The bar is read back from its child objects as a list of
 * template names and numbers, which is compared with a list made by the small builder functions.
 * Restarting or passing a level rebuilds the bar within the call, while the replaced items leave
 * only when the frame ends.
 */
#include "UiGameFixture.h"
#include "economy/Coins.h"
#include "game/SaveManager.h"
#include <filesystem>
#include <string>
#include <vector>

namespace
{
/// One item of the progress bar as the player reads it: which template, which number.
struct Item
{
    // The name of the game object, such as "LevelItemNext"; Label stays empty for an item without
    // a "Label" child, as with the gift.
    std::string Kind;
    std::string Label;
    bool operator==(const Item&) const = default;
};

// GoogleTest finds this by argument type, so a failed comparison prints "LevelItemNext 3" rather
// than raw bytes.
void PrintTo(const Item& item, std::ostream* out)
{
    *out << item.Kind << " " << item.Label;
}

Item Prev(int level)
{
    return {"LevelItemPrev", std::to_string(level)};
}
Item Current(int level)
{
    return {"LevelItemCurrent", std::to_string(level)};
}
Item Next(int level)
{
    return {"LevelItemNext", std::to_string(level)};
}
Item Gift()
{
    return {"Gift", ""};
}

class HudWidgetsTest : public UiGameFixture
{
protected:
    /// The bar's items in child order, left out those on their way out at the end of the frame.
    std::vector<Item> Bar() const
    {
        std::vector<Item> items;
        for (const engine::Transform* child : Find("HUD/LevelProgressBar/Content").GetTransform().Children())
        {
            const engine::GameObject& object = child->GetGameObject();
            // Right after a rebuild the old items are still children, so without this skip the
            // list would hold both sets.
            if (object.IsDestroyRequested()) continue;
            const engine::Transform* label = child->Find("Label");
            items.push_back({object.Name(),
                             label ? label->GetGameObject().GetComponent<engine::TextLabel>()->Text() : ""});
        }
        return items;
    }

    /// Left edges of the bar's items, in child order.
    std::vector<float> BarLefts() const
    {
        // Unlike Bar, this does not skip items awaiting destruction, so call it only after a frame
        // has removed them.
        std::vector<float> lefts;
        for (const engine::Transform* child : Find("HUD/LevelProgressBar/Content").GetTransform().Children())
            lefts.push_back(child->GetGameObject().GetComponent<engine::RectTransform>()->ScreenRect().Min.x);
        return lefts;
    }
};

struct BarCase
{
    int Level;
    std::vector<Item> Items;
};

void PrintTo(const BarCase& c, std::ostream* out)
{
    *out << "level " << c.Level;
}

class ProgressBarTest : public HudWidgetsTest, public ::testing::WithParamInterface<BarCase>
{
};
} // namespace

TEST_P(ProgressBarTest, ShowsTheGroupOfFourAroundTheSavedLevelAndRebuildsItAlikeOnRestart)
{
    const BarCase& c = GetParam();
    SaveManager::SetSavedLevel(c.Level);
    SpawnCanvas();
    EXPECT_TRUE(Bar().empty()) << "authored content until the first level starts";
    // Holds for every case, level 8 included, because nothing has written the saved level to the
    // label yet.
    EXPECT_EQ(Text("HUD/Level/Text"), "Level 1");

    Frame(); // the stage machine's start hook spawns the saved level
    EXPECT_EQ(Bar(), c.Items);
    EXPECT_EQ(Text("HUD/Level/Text"), "Level " + std::to_string(c.Level));
    Frame();
    const std::vector<float> lefts = BarLefts();
    ASSERT_EQ(lefts.size(), 5u) << "the old items are gone after the frame";
    for (std::size_t i = 1; i < lefts.size(); ++i)
        EXPECT_LT(lefts[i - 1], lefts[i]) << "laid out left to right in child order";

    // Compared once before and once after the frame: the new items must be there at once and
    // survive the removal of the old ones.
    m_Game->RestartLevel();
    EXPECT_EQ(Bar(), c.Items);
    Frame();
    EXPECT_EQ(Bar(), c.Items);
    // Counts the children directly, so it would also notice leftovers that Bar filters out.
    EXPECT_EQ(Find("HUD/LevelProgressBar/Content").GetTransform().ChildCount(), 5u);
    EXPECT_EQ(Text("HUD/Level/Text"), "Level " + std::to_string(c.Level));
}

// Groups begin at levels 1 and 5. Level 3 lies in 1 to 4, giving two passed items, the current one
// and one to come; level 5 opens 5 to 8, so nothing stands before it. The gift closes each group
// as the fifth item.
INSTANTIATE_TEST_SUITE_P(Levels, ProgressBarTest,
                         ::testing::Values(BarCase{1, {Current(1), Next(2), Next(3), Next(4), Gift()}},
                                           BarCase{2, {Prev(1), Current(2), Next(3), Next(4), Gift()}},
                                           BarCase{3, {Prev(1), Prev(2), Current(3), Next(4), Gift()}},
                                           BarCase{4, {Prev(1), Prev(2), Prev(3), Current(4), Gift()}},
                                           BarCase{5, {Current(5), Next(6), Next(7), Next(8), Gift()}},
                                           BarCase{8, {Prev(5), Prev(6), Prev(7), Current(8), Gift()}}),
                         [](const ::testing::TestParamInfo<BarCase>& info)
                         { return "Level" + std::to_string(info.param.Level); });

TEST_F(HudWidgetsTest, PassingTheLastLevelShowsLevelOneAndItsGroupAgain)
{
    SaveManager::SetSavedLevel(LevelCount);
    SpawnCanvas();
    Frame();
    ASSERT_EQ(Text("HUD/Level/Text"), "Level 8");

    m_Game->NextLevel();
    EXPECT_EQ(SaveManager::SavedLevel(), 1);
    EXPECT_EQ(Text("HUD/Level/Text"), "Level 1");
    EXPECT_EQ(Bar(), (std::vector<Item>{Current(1), Next(2), Next(3), Next(4), Gift()}));
}

TEST_F(HudWidgetsTest, NearTheEndOfTheCatalogueTheBarShowsTheLevelThatReallyComesNext)
{
    // Seven levels: after level 7 comes level 1, not an eighth level that does not exist.
    std::filesystem::remove(m_Content.Root() / "Levels/Level8.json");
    // With the file removed before the canvas spawns, the group of level 6 is 5, 6, 7 and a fourth
    // place. That place would be 8 and wraps round to 1.
    SaveManager::SetSavedLevel(6);
    SpawnCanvas();
    Frame();
    EXPECT_EQ(Bar(), (std::vector<Item>{Prev(5), Current(6), Next(7), Next(1), Gift()}));

    m_Game->NextLevel();
    EXPECT_EQ(Bar(), (std::vector<Item>{Prev(5), Prev(6), Current(7), Next(1), Gift()}));
    // Passing level 7 starts level 1, so the bar changes to the first group, where level 4 exists
    // and nothing wraps.
    m_Game->NextLevel();
    EXPECT_EQ(Bar(), (std::vector<Item>{Current(1), Next(2), Next(3), Next(4), Gift()}));
}

TEST_F(HudWidgetsTest, TheCoinLabelShowsTheBalanceWhileEnabledAndCatchesUpWhenEnabledAgain)
{
    SpawnCanvas(
        [](nlohmann::json& canvas)
        {
            // Authored with a placeholder, so that showing the balance 0 is the label's own doing.
            nlohmann::json& value = Child(canvas, "Coins")["children"][1];
            // The child is picked by position, so its name is checked before its text is changed.
            ASSERT_EQ(value["name"], "Value");
            ComponentJson(value, "TextLabel")["text"] = "?";
        });
    EXPECT_EQ(Text("Coins/Value"), "0");
    Coins::SetValue(42);
    EXPECT_EQ(Text("Coins/Value"), "42");

    Find("Coins").SetActive(false);
    // The label misses this change while inactive and must read the balance itself when enabled,
    // or it would still show 42.
    Coins::SetValue(7);
    EXPECT_EQ(Text("Coins/Value"), "42") << "a hidden label does not listen";
    Find("Coins").SetActive(true);
    EXPECT_EQ(Text("Coins/Value"), "7");

    // A negative value must not reach the label, which keeps 7.
    Coins::SetValue(-5);
    EXPECT_EQ(Text("Coins/Value"), "7");
}
