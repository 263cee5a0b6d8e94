/*
 * Runs the game manager with the shipped content and follows its stages from the menu through
 * dribbling, kicking and waiting for the result. The fixture builds the managers, hooks into the
 * stage, window and load events, and lets each test step the world in frames of 1/120 s. Its
 * listeners note the level in force at each raise, so the tests can check the order of events and
 * not just the final state. Most tests call StartUp first, because the first level exists only
 * after a frame has run.
 */
#include "engine/app/Application.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Time.h"
#include "game/LevelData.h"
#include "game/LevelObject.h"
#include "game/SaveManager.h"
#include "game/game/FreshRun.h"
#include <gtest/gtest.h>
#include <vector>

namespace
{
using Stage = GameManager::GameStage;

// A global, because the subscribed listener is a plain function without an object; SetUp sets it
// back to zero for each test.
int g_GameLoadedCount = 0;
void CountGameLoaded()
{
    ++g_GameLoadedCount;
}

/// The game's managers over the shipped content, started up (the first level is spawned), with
/// every stage change and finish-window request recorded.
class GameManagerTest : public ::testing::Test
{
protected:
    struct Window
    {
        bool IsWin;
        double Time;
    };

    // The load listener is subscribed before the managers are built, so an early announcement
    // would be counted. The stage and window listeners need the built managers and hear only what
    // is raised afterwards.
    void SetUp() override
    {
        g_GameLoadedCount = 0;
        MonetizationEventHandler::Subscribe(MonetizationEventHandler::GameLoadedEvent, &CountGameLoaded);
        // A value the manager does not use, so the 120 checked later must have been set by the
        // manager.
        engine::Application::SetTargetFrameRate(-1);
        gametest::Build(m_World, m_Assets, gametest::Managers());
        m_Game = GameManager::Instance();
        m_Levels = LevelManager::Instance();
        m_Game->OnStageChanged().Add({this, &GameManagerTest::OnStage});
        UIManager::Instance()->OnFinishWindowRequested().Add({this, &GameManagerTest::OnWindow});
    }

    // Takes the level at the moment of the raise, which shows whether it was replaced before or
    // after the listeners ran. A current level must exist by then, since its index is read.
    void OnStage(Stage stage)
    {
        m_Stages.push_back(stage);
        m_LevelAtStage.push_back(m_Levels->CurrentLevel()->Index());
        m_LevelObjectAtStage.push_back(m_Levels->CurrentLevelObject());
    }
    void OnWindow(bool isWin) { m_Windows.push_back({isWin, engine::Time::Seconds()}); }

    void StartUp() { m_World.Step(1.0 / 120.0); }

    // Declared first and so destroyed last: the world goes away while the audio device is still
    // set, and the statics are reset after that.
    gametest::FreshRun m_Run;
    engine::AssetDatabase m_Assets{gametest::ShippedContent()};
    engine::World m_World;
    GameManager* m_Game = nullptr;
    LevelManager* m_Levels = nullptr;
    std::vector<Stage> m_Stages;
    std::vector<int> m_LevelAtStage;
    std::vector<LevelObject*> m_LevelObjectAtStage;
    std::vector<Window> m_Windows;
};
} // namespace

TEST_F(GameManagerTest, StartUpEntersMenuSilentlySpawnsTheLevelAndAnnouncesTheLoadOnce)
{
    EXPECT_EQ(m_Game->Stage(), Stage::Menu);
    EXPECT_EQ(engine::Application::TargetFrameRate(), 120);
    EXPECT_EQ(g_GameLoadedCount, 0);

    StartUp();
    // Sixty more frames show that the load is announced once and not on every frame.
    gametest::StepSeconds(m_World, 0.5);

    EXPECT_TRUE(m_Stages.empty());
    EXPECT_EQ(g_GameLoadedCount, 1);
    ASSERT_NE(m_Levels->CurrentLevelObject(), nullptr);
    EXPECT_EQ(m_Levels->CurrentLevel()->Index(), 1);
    EXPECT_NE(m_Levels->Player(), nullptr);
    EXPECT_NE(m_Levels->Ball(), nullptr);
}

TEST_F(GameManagerTest, TheFirstRaiseCarriesDribblingAndTheStartWhistleSounds)
{
    StartUp();
    // Drops sounds recorded during start-up, so the single play found below belongs to StartLevel.
    m_Run.Audio().ClearRecords();
    m_Game->StartLevel();

    ASSERT_EQ(m_Stages, std::vector<Stage>{Stage::Dribbling});
    EXPECT_EQ(m_Game->Stage(), Stage::Dribbling);
    const auto& plays = m_Run.Audio().Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].Clip, "Whistle");
    // The name of the object that carries the AudioSource in the managers tree.
    EXPECT_EQ(plays[0].Source, "Managers");
    EXPECT_FLOAT_EQ(plays[0].Volume, 1.0f);
}

TEST_F(GameManagerTest, SettingTheCurrentStageAgainRaisesAgain)
{
    StartUp();
    // The stage is Menu already, and both calls still raise: SetStage does not filter out equal
    // values.
    m_Game->SetStage(Stage::Menu);
    m_Game->SetStage(Stage::Menu);
    EXPECT_EQ(m_Stages, (std::vector<Stage>{Stage::Menu, Stage::Menu}));
}

TEST_F(GameManagerTest, FirstListenersRunBeforeThoseAddedEarlierToTheMainList)
{
    StartUp();
    std::vector<int> order;
    struct Listener
    {
        std::vector<int>* Order;
        int Id;
        void OnStage(Stage) { Order->push_back(Id); }
    } main{&order, 1}, first{&order, 2};
    // Added first on purpose; the expected order 2, 1 then shows that the two lists are separate
    // and do not run by time of adding.
    m_Game->OnStageChanged().Add({&main, &Listener::OnStage});
    m_Game->OnStageChangedFirst().Add({&first, &Listener::OnStage});
    m_Game->SetStage(Stage::Dribbling);
    // The listeners are locals and the manager outlives them, so they have to be removed before
    // the test returns.
    m_Game->OnStageChanged().Remove({&main, &Listener::OnStage});
    m_Game->OnStageChangedFirst().Remove({&first, &Listener::OnStage});
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST_F(GameManagerTest, TheKickingZoneSwitchesOnlyFromDribblingAndOnlyOnce)
{
    StartUp();
    const struct
    {
        Stage From;
        Stage Expected;
        std::size_t Raises;
    } cases[] = {
        {Stage::Menu, Stage::Menu, 0},
        {Stage::Dribbling, Stage::Kicking, 1},
        {Stage::Kicking, Stage::Kicking, 0},
        {Stage::Waiting, Stage::Waiting, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.From));
        m_Game->SetStage(c.From);
        // Forgets the raise caused by SetStage itself. From Dribbling, the first of the 50 calls
        // then moves to Kicking and the other 49 do nothing.
        m_Stages.clear();
        // The trigger reports the player on every physics step while he stays inside.
        for (int step = 0; step < 50; ++step)
            m_Game->OnEnterKickTrigger();
        EXPECT_EQ(m_Game->Stage(), c.Expected);
        EXPECT_EQ(m_Stages.size(), c.Raises);
    }
}

TEST_F(GameManagerTest, AResultWaitsThreeSecondsForItsWindowAndStaysWaiting)
{
    // A fall takes the same path as a missed goal and ends in a loss window.
    const struct
    {
        bool Fall;
        bool IsWin;
    } cases[] = {{false, true}, {false, false}, {true, false}};
    StartUp();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Fall ? "fall" : c.IsWin ? "win" : "loss");
        m_Windows.clear();
        // The case before ended in Waiting, so each one starts again from play.
        m_Game->SetStage(Stage::Dribbling);
        const double resultTime = engine::Time::Seconds();
        if (c.Fall)
            m_Game->OnPlayerFall();
        else
            m_Game->OnGoalResult(c.IsWin);
        EXPECT_EQ(m_Game->Stage(), Stage::Waiting);

        // 348 frames, just short of the delay; the next 240 pass the three-second mark and leave
        // time for a second window to show up.
        gametest::StepSeconds(m_World, 2.9);
        EXPECT_TRUE(m_Windows.empty());
        gametest::StepSeconds(m_World, 2.0);
        ASSERT_EQ(m_Windows.size(), 1u);
        EXPECT_EQ(m_Windows[0].IsWin, c.IsWin);
        // The window can only open on a frame, so it may come up to one frame off the exact three
        // seconds.
        EXPECT_NEAR(m_Windows[0].Time - resultTime, 3.0, 1.0 / 120.0 + 1e-6);
        EXPECT_EQ(m_Game->Stage(), Stage::Waiting);
    }
}

TEST_F(GameManagerTest, ALossOneSecondAfterAWinReplacesItAndRestartsTheDelay)
{
    StartUp();
    m_Game->SetStage(Stage::Kicking);
    m_Game->OnGoalResult(true);
    gametest::StepSeconds(m_World, 1.0);
    const double lossTime = engine::Time::Seconds();
    m_Game->OnGoalResult(false);
    // With the win at 0 s and the loss at 1 s, the win's window would be due at 3 s and the loss's
    // at 4 s; only the latter may appear.
    gametest::StepSeconds(m_World, 6.0);

    ASSERT_EQ(m_Windows.size(), 1u);
    EXPECT_FALSE(m_Windows[0].IsWin);
    EXPECT_NEAR(m_Windows[0].Time - lossTime, 3.0, 1.0 / 120.0 + 1e-6);
}

TEST_F(GameManagerTest, RestartingDuringTheWaitCancelsTheWindowAndSpawnsAFreshLevel)
{
    StartUp();
    // This reference turns empty when its object is destroyed, which a raw pointer would not show.
    const engine::Ref<LevelObject> oldLevel = m_Levels->CurrentLevelObject();
    m_Game->SetStage(Stage::Kicking);
    m_Game->OnGoalResult(true);
    gametest::StepSeconds(m_World, 1.0);
    m_Game->RestartLevel();
    // Runs well past the moment when the cancelled window would have opened.
    gametest::StepSeconds(m_World, 5.0);

    EXPECT_TRUE(m_Windows.empty());
    EXPECT_EQ(m_Game->Stage(), Stage::Menu);
    EXPECT_FALSE(oldLevel);
    EXPECT_NE(m_Levels->CurrentLevelObject(), nullptr);
}

TEST_F(GameManagerTest, MenuListenersAlreadySeeTheNewlySpawnedLevel)
{
    StartUp();
    // Kept for comparison only and not followed later, as NextLevel replaces the object.
    LevelObject* first = m_Levels->CurrentLevelObject();

    m_Game->NextLevel();
    ASSERT_EQ(m_Stages, std::vector<Stage>{Stage::Menu});
    EXPECT_EQ(m_LevelAtStage.back(), 2);
    EXPECT_EQ(SaveManager::SavedLevel(), 2);
    EXPECT_NE(m_LevelObjectAtStage.back(), first);
    LevelObject* second = m_Levels->CurrentLevelObject();

    m_Game->RestartLevel();
    ASSERT_EQ(m_Stages.size(), 2u);
    EXPECT_EQ(m_Stages.back(), Stage::Menu);
    EXPECT_EQ(m_LevelAtStage.back(), 2);
    EXPECT_NE(m_LevelObjectAtStage.back(), second);
    // The level object the listeners saw is still the current one, so it was not replaced again
    // after the raise.
    EXPECT_EQ(m_LevelObjectAtStage.back(), m_Levels->CurrentLevelObject());
}
