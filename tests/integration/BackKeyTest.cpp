#include "GameRun.h"
#include "Harness.h"
#include "engine/app/Application.h"

#include <gtest/gtest.h>

// Escape on the desktop and the back key on a phone both arrive as Application::Back.
TEST(BackKey, ClosesTheShopFirstAndLeavesTheGameFromTheMenu)
{
    GameRun run(ScratchFolder("back-key"));
    run.Run(0.5);
    ASSERT_TRUE(run.TapObject("Canvas/Menu/ShopButtons/Skins"));
    run.Run(0.3);
    ASSERT_EQ(run.Lines("window").back()["name"], "shop");
    ASSERT_TRUE(run.Lines("window").back()["open"].get<bool>());

    engine::Application::Back();
    EXPECT_TRUE(run.Frame()) << "closing the shop does not quit";
    run.Run(0.1);
    EXPECT_FALSE(run.Lines("window").back()["open"].get<bool>()) << "the shop closed";

    engine::Application::Back();
    EXPECT_FALSE(run.Frame()) << "back from the menu quits";
}

TEST(BackKey, DoesNothingDuringTheRun)
{
    GameRun run(ScratchFolder("back-key-run"));
    run.Run(0.5);
    run.Tap(0.5f, 0.6f);
    run.Run(0.5);
    ASSERT_EQ(run.Lines("stage").back()["stage"], "Dribbling");
    engine::Application::Back();
    EXPECT_TRUE(run.Frame());
    run.Run(0.2);
    EXPECT_EQ(run.Lines("stage").back()["stage"], "Dribbling");
}
