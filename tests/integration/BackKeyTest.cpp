/*
 * Plays a whole game through GameRun and checks what one press of Escape does in each state: a
 * window on top closes, a consent question or an ad stays, a level in play goes on, and the bare
 * menu quits. Each test first brings the game to a state by taps and played time, asserts that
 * state from the traced lines, and only then presses. The outcome is read from whether Frame()
 * returned false and from the newest "window" or "stage" line.
 */
#include "GameRun.h"
#include "Harness.h"
#include "engine/app/Application.h"
#include "engine/input/Key.h"
#include "services/MonetizationManager.h"

#include <gtest/gtest.h>

// Escape on the desktop and the back key on a phone are one key to the game. These tests press it
// through the scripted timeline, which the real key's path shares from the input on.

namespace
{
constexpr const char* Accept = "Monetization/PopupCanvas/Popup_GDPR/Panel/Accept";

/// Presses the key and plays `seconds`; true when the game quit meanwhile.
bool PressQuits(GameRun& run, double seconds = 0.3)
{
    run.PressKey(engine::Key::Escape);
    // The half rounds to the nearest frame: at 1/60 s a frame, 0.3 s is 18, where a quotient of
    // 17.999 would otherwise be cut to 17.
    const auto frames = static_cast<int>(seconds / run.App().FixedFrameTime() + 0.5);
    for (int i = 0; i < frames; ++i)
        if (!run.Frame()) return true;
    return false;
}

bool IsOpen(GameRun& run, const std::string& window)
{
    bool open = false;
    // The last line for the name wins, and a window that was never traced counts as closed.
    for (const auto& line : run.Lines("window"))
        if (line["name"] == window) open = line["open"].get<bool>();
    return open;
}

} // namespace

TEST(BackKey, ClosesTheRatingWindowThenTheShopAndLeavesOnlyFromTheBareMenu)
{
    GameRun run(ScratchFolder("back-key"));
    run.Run(0.5);
    ASSERT_TRUE(run.TapObject("Canvas/Menu/ShopButtons/Skins"));
    run.Run(0.3);
    ASSERT_TRUE(IsOpen(run, "shop"));
    MonetizationManager* services = MonetizationManager::Instance();
    ASSERT_NE(services, nullptr);
    // Called while the shop is open, so that two windows are stacked and the order of closing
    // shows.
    services->RateInitialization();
    run.Run(0.1);
    ASSERT_TRUE(IsOpen(run, "rate"));

    EXPECT_FALSE(PressQuits(run)) << "the rating window on top closes";
    EXPECT_FALSE(IsOpen(run, "rate"));
    EXPECT_TRUE(IsOpen(run, "shop"));
    EXPECT_FALSE(PressQuits(run)) << "then the shop";
    EXPECT_FALSE(IsOpen(run, "shop"));
    EXPECT_TRUE(PressQuits(run)) << "back from the bare menu leaves the game";
}

TEST(BackKey, IsIgnoredWhileTheConsentQuestionOrAnAdIsUp)
{
    GameRun run(ScratchFolder("back-key-services"), {}, GameRun::Services::Offline);
    run.Run(0.5);
    ASSERT_TRUE(IsOpen(run, "consent"));
    EXPECT_FALSE(PressQuits(run));
    EXPECT_TRUE(IsOpen(run, "consent")) << "the question waits for its answer";

    ASSERT_TRUE(run.TapObject(Accept));
    run.Run(2.0);
    ASSERT_TRUE(IsOpen(run, "ad"));
    EXPECT_FALSE(PressQuits(run));
    EXPECT_FALSE(PressQuits(run, 3.5));
    EXPECT_TRUE(IsOpen(run, "ad")) << "an ad closes only by its own control";

    ASSERT_TRUE(run.TapObject(run.AdClosePath()));
    run.Run(0.5);
    ASSERT_FALSE(IsOpen(run, "ad"));
    EXPECT_TRUE(PressQuits(run)) << "with the ad gone, the menu is bare";
}

TEST(BackKey, DoesNothingDuringTheRun)
{
    GameRun run(ScratchFolder("back-key-run"));
    run.Run(0.5);
    run.Tap(0.5f, 0.6f);
    run.Run(0.5);
    ASSERT_EQ(run.Lines("stage").back()["stage"], "Dribbling");
    EXPECT_FALSE(PressQuits(run, 0.2));
    // Not quitting is only half of it: the stage must also be unchanged, as the key could have
    // ended the run without leaving the game.
    EXPECT_EQ(run.Lines("stage").back()["stage"], "Dribbling");
}
