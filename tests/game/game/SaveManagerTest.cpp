/*
 * Checks that the saved level, skin and ball read back from the preferences store, and how the
 * saved names turn into catalogue assets. The stored name and the asset found for it are checked
 * apart, because an unknown name stays stored while the default asset is used in its place.
 */
#include "game/SaveManager.h"
#include "economy/BallData.h"
#include "economy/SkinData.h"
#include "engine/assets/AssetDatabase.h"
#include "game/game/FreshRun.h"
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace
{
/// Saved progress over the shipped catalogue, counting every write to the preferences store.
class SaveManagerTest : public ::testing::Test
{
protected:
    // The write hook is shared beyond this fixture, so TearDown has to remove the same listener or
    // later writes would call a destroyed object.
    void SetUp() override { engine::Prefs::OnWrite().Add({this, &SaveManagerTest::OnWrite}); }
    void TearDown() override { engine::Prefs::OnWrite().Remove({this, &SaveManagerTest::OnWrite}); }
    void OnWrite(std::string_view, std::string_view) { ++m_Writes; }

    gametest::FreshRun m_Run;
    engine::AssetDatabase m_Assets{gametest::ShippedContent()};
    int m_Writes = 0;
};
} // namespace

TEST_F(SaveManagerTest, AFreshInstallReadsTheDefaultsAndWritesNothing)
{
    EXPECT_EQ(SaveManager::SavedLevel(), 1);
    EXPECT_EQ(SaveManager::SavedSkin(), "Vantor");
    EXPECT_EQ(SaveManager::SavedBall(), "Ball_B0011");
    ASSERT_NE(SaveManager::CurrentSkinData(), nullptr);
    EXPECT_EQ(SaveManager::CurrentSkinData()->Name(), "Vantor");
    ASSERT_NE(SaveManager::CurrentBallData(), nullptr);
    EXPECT_EQ(SaveManager::CurrentBallData()->Name(), "Ball_B0011");
    // Counted after the asset lookups too, so falling back to a default does not store it.
    EXPECT_EQ(m_Writes, 0);
    EXPECT_FALSE(engine::Prefs::HasKey("SavedLevel"));
}

TEST_F(SaveManagerTest, ASavedNameWithoutAnAssetFallsBackToTheDefaultAndIsKept)
{
    // Each name is saved as both skin and ball, so one that fits only one kind tests the fallback
    // of the other: "Brisko" gives its own skin but the default ball.
    const struct
    {
        const char* Saved;
        const char* Skin;
        const char* Ball;
    } cases[] = {
        {"Retired", "Vantor", "Ball_B0011"},         {"", "Vantor", "Ball_B0011"},
        {"../Skins/Brisko", "Vantor", "Ball_B0011"}, // not a way out of the folder
        {"vantor", "Vantor", "Ball_B0011"},          // names are matched exactly
        {"Brisko", "Brisko", "Ball_B0011"},          {"Ball_B0013", "Vantor", "Ball_B0013"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Saved);
        SaveManager::SetSavedSkin(c.Saved);
        SaveManager::SetSavedBall(c.Saved);
        EXPECT_EQ(SaveManager::CurrentSkinData()->Name(), c.Skin);
        EXPECT_EQ(SaveManager::CurrentBallData()->Name(), c.Ball);
        EXPECT_EQ(SaveManager::SavedSkin(), c.Saved);
        EXPECT_EQ(SaveManager::SavedBall(), c.Saved);
    }
}

TEST_F(SaveManagerTest, AnySavedLevelNumberReadsBackAsWritten)
{
    // Numbers are stored without a range check, even zero and negative ones.
    for (const int level : {7, 0, -3, std::numeric_limits<int>::max()})
    {
        SaveManager::SetSavedLevel(level);
        EXPECT_EQ(SaveManager::SavedLevel(), level);
    }
}
