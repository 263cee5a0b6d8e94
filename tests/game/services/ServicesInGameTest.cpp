/*
 * Runs the game's managers together with the ad, event, rating and share services, and checks what
 * each level change sets off. A test calls StartUp, drives GameManager through passes and
 * restarts, steps frames, then reads the recorded ad steps, the event list or the state of canvas
 * objects. The records are emptied at the end of StartUp, so later counts leave out the launch.
 * One test never spawns the services and expects the same level changes to work without them.
 */
#include "ServicesFixture.h"
#include "game/SaveManager.h"
#include "game/game/FreshRun.h"

namespace
{
using engine::AdAction;
using engine::AdKind;
using Stage = GameManager::GameStage;

/// The game's managers over the shipped content with the services beside them, as the
/// start-up templates leave them: the first interstitial already shown and closed.
class ServicesInGameTest : public servicestest::ServicesFixture
{
protected:
    void StartUp(int savedLevel = 1)
    {
        // Saved before the managers are built, so that they start on this level.
        SaveManager::SetSavedLevel(savedLevel);
        gametest::Build(*m_World, m_Assets, gametest::Managers());
        m_Game = GameManager::Instance();
        Frames(1);
        Spawn();
        Seconds(1);
        ASSERT_EQ(Steps(AdKind::Interstitial, AdAction::Show).size(), 1u);
        ASSERT_TRUE(m_Sdk->IsInterstitialReady(servicestest::InterstitialUnit));
        // The launch interstitial is already in the records; left there, it would raise the Show
        // counts by one.
        m_Ads.clear();
        m_Events.clear();
    }
    bool RateWindowOpen() const { return Find("PopupCanvas/Popup_Rate").ActiveInHierarchy(); }

    gametest::FreshRun m_Run;
    GameManager* m_Game = nullptr;
};
} // namespace

TEST_F(ServicesInGameTest, APassedLevelIsReportedByNameAndTheNextMenuOffersAnInterstitial)
{
    StartUp();
    m_Game->NextLevel();
    // Compared before another frame runs, so NextLevel itself has to send the report, and as a
    // whole list, so an extra event fails too.
    EXPECT_EQ(m_Events, std::vector<std::string>{"Level FnishedLevel_01"});
    Frames(10);
    EXPECT_EQ(Steps(AdKind::Interstitial, AdAction::Show).size(), 1u);
    Seconds(1);

    m_Game->NextLevel();
    Frames(10);
    EXPECT_EQ(Steps(AdKind::Interstitial, AdAction::Show).size(), 2u);
    EXPECT_EQ(Reported("Level FnishedLevel_02"), 1);
}

TEST_F(ServicesInGameTest, ARestartOffersAnInterstitialAndReportsNoPass)
{
    StartUp();
    m_Game->RestartLevel();
    Frames(10);
    EXPECT_EQ(Steps(AdKind::Interstitial, AdAction::Show).size(), 1u);
    EXPECT_EQ(m_Events, std::vector<std::string>{"InterstitialReady"});
}

TEST_F(ServicesInGameTest, BeforeTheServicesStartALevelEndsWithoutThem)
{
    SaveManager::SetSavedLevel(1);
    gametest::Build(*m_World, m_Assets, gametest::Managers());
    GameManager* game = GameManager::Instance();
    Frames(1);
    // Precondition of the test: Spawn was not called, so there is no manager to ask for ads.
    ASSERT_EQ(MonetizationManager::Instance(), nullptr);
    game->NextLevel();
    game->RestartLevel();
    Frames(20);
    // The pass moves the saved level from 1 to 2, and the restart leaves it there.
    EXPECT_EQ(SaveManager::SavedLevel(), 2);
    EXPECT_TRUE(m_Events.empty());
    EXPECT_TRUE(m_Sdk->Calls().empty());
}

TEST_F(ServicesInGameTest, PassingTheThirdLevelAsksForARatingOncePerRun)
{
    StartUp(2);
    m_Game->NextLevel();
    Frames(2);
    EXPECT_FALSE(RateWindowOpen()) << "level 2 is too early to ask";

    m_Game->NextLevel();
    Seconds(0.5);
    EXPECT_TRUE(RateWindowOpen()) << "once the interstitial of that pass has come and gone";
    ButtonAt("PopupCanvas/Popup_Rate/Panel/Close").Click();

    // The pass of level 3 moved the save on, so it is put back and restarted; only the
    // once-per-run rule can now keep the window shut.
    SaveManager::SetSavedLevel(3);
    m_Game->RestartLevel();
    m_Game->NextLevel();
    Seconds(0.5);
    EXPECT_FALSE(RateWindowOpen()) << "asked once in this run already";
}

// The pass that asks for the rating also asks for an interstitial: the rating waits until that ad
// has closed, and an ad asked for while the rating window is up is not shown over it.
TEST_F(ServicesInGameTest, TheRatingWindowAndAnAdNeverShareTheScreen)
{
    StartUp(3);
    m_Sdk->QueueShow(AdKind::Interstitial, {engine::ScriptedAdMediation::ShowOrder::CloseOnly, 2.0});
    m_Game->NextLevel();
    bool adSeen = false;
    // At most 360 frames, ending early once the window opens. The overlap check follows the step,
    // so it also covers the frame in which the window appears.
    for (int frame = 0; frame < 3 * 120 && !RateWindowOpen(); ++frame)
    {
        Frames(1);
        adSeen = adSeen || m_Sdk->IsShowing();
        EXPECT_FALSE(RateWindowOpen() && m_Sdk->IsShowing()) << "frame " << frame;
    }
    // Without this, the loop would also pass if no ad had come up at all.
    EXPECT_TRUE(adSeen) << "the level's interstitial was shown";
    ASSERT_TRUE(RateWindowOpen()) << "and the rating window came after it";

    const std::size_t shown = Steps(AdKind::Interstitial, AdAction::Show).size();
    MonetizationManager::Instance()->ShowInterstitial();
    Seconds(0.5);
    EXPECT_EQ(Steps(AdKind::Interstitial, AdAction::Show).size(), shown) << "no ad over the rating window";
    EXPECT_TRUE(RateWindowOpen());
}

TEST_F(ServicesInGameTest, TheHeartAndShareButtonsShowOnlyInTheMenu)
{
    StartUp();
    EXPECT_TRUE(Find("ShareCanvas/Buttons").ActiveInHierarchy());
    m_Game->StartLevel();
    EXPECT_FALSE(Find("ShareCanvas/Buttons").ActiveInHierarchy());
    m_Game->OnGoalResult(true);
    EXPECT_FALSE(Find("ShareCanvas/Buttons").ActiveInHierarchy());
    m_Game->NextLevel();
    EXPECT_TRUE(Find("ShareCanvas/Buttons").ActiveInHierarchy());
}
