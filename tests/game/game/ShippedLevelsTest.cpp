/*
 * Walks the shipped levels by asking the game manager for the next one as many times as there are
 * levels, stepping the world after each request, and checks that the numbers run from 1 without a
 * gap.
 */
#include "engine/assets/AssetDatabase.h"
#include "game/LevelData.h"
#include "game/LevelObject.h"
#include "game/SaveManager.h"
#include "game/game/FreshRun.h"
#include <gtest/gtest.h>
#include <set>

// The shipped catalogue can be played through from level 1 to the last and round again.
TEST(ShippedLevelsTest, EveryLevelSpawnsInTurnAndTheLastLeadsBackToTheFirst)
{
    gametest::FreshRun run;
    engine::AssetDatabase assets(gametest::ShippedContent());
    engine::World world;
    gametest::Build(world, assets, gametest::Managers());
    // Nothing is saved in a fresh run, so this step spawns level 1 and the loop begins with a
    // current level.
    world.Step(1.0 / 120.0);
    LevelManager* levels = LevelManager::Instance();

    const std::size_t count = assets.LoadAll<LevelData>("Levels").size();
    ASSERT_GE(count, 15u);
    std::set<int> played;
    for (std::size_t i = 0; i < count; ++i)
    {
        const LevelData* level = levels->CurrentLevel();
        SCOPED_TRACE(level->Name());
        EXPECT_EQ(level->Index(), static_cast<int>(i) + 1);
        ASSERT_NE(levels->CurrentLevelObject(), nullptr);
        EXPECT_NE(levels->CurrentLevelObject()->Goal(), nullptr);
        EXPECT_NE(levels->Player(), nullptr);
        EXPECT_NE(levels->Ball(), nullptr);
        played.insert(level->Index());
        GameManager::Instance()->NextLevel();
        world.Step(1.0 / 120.0);
    }
    EXPECT_EQ(played.size(), count);
    EXPECT_EQ(SaveManager::SavedLevel(), 1);
    // Only one level, player and ball remain, so earlier levels leave nothing behind.
    EXPECT_EQ(levels->GetTransform().ChildCount(), 3u);
}
