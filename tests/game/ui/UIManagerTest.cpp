/*
 * Drives the real canvas with scripted taps and direct stage changes, and checks which parts are
 * shown, which presses start the level and how listeners come and go. A Recorder is subscribed in
 * the fixture's constructor, before a test spawns the canvas, and logs the stages raised, so a
 * test can tell one start from two where the current stage alone would look the same. SetStage
 * acts within the call, but pointer input needs frames to be stepped before it has any effect.
 */
#include "ui/UIManager.h"
#include "UiGameFixture.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/SaveManager.h"
#include <vector>

namespace
{
/// Counts what it is told: stage changes, clicks.
struct Recorder
{
    std::vector<GameManager::GameStage> Stages;
    int Clicks = 0;
    void OnStage(GameManager::GameStage stage) { Stages.push_back(stage); }
    void OnClick() { ++Clicks; }
};

/// Stands in for the kick controller: shows the second hint when the kick begins.
struct KickHint
{
    void OnStage(GameManager::GameStage stage)
    {
        if (stage == GameManager::GameStage::Kicking)
            UIManager::Instance()->TutorialStage2()->SetActive(true);
    }
};

class UIManagerTest : public UiGameFixture
{
protected:
    UIManagerTest() { m_Game->OnStageChanged().Add({&m_Recorder, &Recorder::OnStage}); }
    ~UIManagerTest() override
    {
        // The last test destroys the managers and clears m_Game, so there may be no event left to
        // remove from. In the other tests the recorder must be taken off here, because it is a
        // member of this class and dies before the fixture's world does.
        if (m_Game) m_Game->OnStageChanged().Remove({&m_Recorder, &Recorder::OnStage});
    }

    /// A button in the bottom-left corner of the menu, where the shop's buttons go.
    void AddButton()
    {
        // The test looks this object up as "Menu/ShopButton", so both its name and its parent
        // matter.
        engine::GameObject& object = m_World.CreateGameObject("ShopButton", &Find("Menu").GetTransform());
        auto& rect = object.AddComponent<engine::RectTransform>();
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetSizeDelta({220, 220});
        rect.SetAnchoredPosition({160, 300});
        object.AddComponent<engine::Image>();
        object.AddComponent<engine::Button>().OnClick().Add({&m_Recorder, &Recorder::OnClick});
    }

    // Counts the entries into Dribbling, the stage a start leads to. A log of Dribbling, Menu,
    // Dribbling gives 2.
    int StartsSoFar() const
    {
        int starts = 0;
        for (GameManager::GameStage stage : m_Recorder.Stages)
            starts += stage == Stage::Dribbling ? 1 : 0;
        return starts;
    }

    Recorder m_Recorder;
};

/// The mouse, or the first finger of a touch screen.
class UIManagerPointerTest : public UIManagerTest, public ::testing::WithParamInterface<int>
{
};
} // namespace

TEST_P(UIManagerPointerTest, ATapOutsideButtonsStartsTheLevelAndATapOnAButtonDoesNot)
{
    m_Input->SetPointerId(GetParam());
    SpawnCanvas();
    AddButton();
    Frame();
    ASSERT_EQ(m_Game->Stage(), Stage::Menu);

    // Tap steps two frames, enough for the press and the release to be handled, so a wrong start
    // would already show in the checks below.
    Tap(CentreOf("Menu/ShopButton"));
    EXPECT_EQ(m_Recorder.Clicks, 1);
    EXPECT_EQ(m_Game->Stage(), Stage::Menu);
    EXPECT_EQ(StartsSoFar(), 0);
    // The coin counter's panel takes the pointer too: a tap on the balance is not a tap on the pitch.
    Tap(CentreOf("Coins"));
    EXPECT_EQ(m_Game->Stage(), Stage::Menu);
    EXPECT_EQ(StartsSoFar(), 0);

    // The rest of the HUD, the hint and the menu's own label take no hits: tapping on them is tapping the
    // pitch.
    const char* pitch[] = {"Menu/TapToPlay", "HUD/Level", "HUD/LevelProgressBar", "TutorialStage1/Caption",
                           "TutorialStage1/Hand"};
    for (const char* place : pitch)
    {
        SCOPED_TRACE(place);
        // The tap on the previous place left the game dribbling, so each round has to go back to
        // the menu first. Only Dribbling is counted, so this change does not disturb the count.
        m_Game->SetStage(Stage::Menu);
        const int before = StartsSoFar();
        Tap(CentreOf(place));
        EXPECT_EQ(m_Game->Stage(), Stage::Dribbling);
        EXPECT_EQ(StartsSoFar(), before + 1) << "one press starts once";
    }
    // Still the one click from the first tap: no tap on the pitch reached the button.
    EXPECT_EQ(m_Recorder.Clicks, 1);
}

INSTANTIATE_TEST_SUITE_P(MouseAndTouch, UIManagerPointerTest,
                         ::testing::Values(engine::InputEvent::MousePointer, 0));

TEST_F(UIManagerTest, TapsInOtherStagesNeverStartTheLevel)
{
    SpawnCanvas();
    Frame();
    for (Stage stage : {Stage::Dribbling, Stage::Kicking, Stage::Waiting})
    {
        SCOPED_TRACE(static_cast<int>(stage));
        m_Game->SetStage(stage);
        // Taken after SetStage, whose own notification is already in the log, so growth from here
        // on could only come from the taps.
        const std::size_t raised = m_Recorder.Stages.size();
        Tap({0.5f, 0.5f});
        Tap({0.2f, 0.8f});
        EXPECT_EQ(m_Game->Stage(), stage);
        EXPECT_EQ(m_Recorder.Stages.size(), raised) << "no StartLevel";
    }
}

TEST_F(UIManagerTest, APointerAlreadyDownWhenTheMenuReturnsStartsOnlyWhenPressedAgain)
{
    SpawnCanvas();
    Frame();
    Tap({0.5f, 0.6f});
    ASSERT_EQ(m_Game->Stage(), Stage::Dribbling);

    Press({0.5f, 0.6f});
    Frames(3);
    // The pointer is still down while the stage goes back to Menu. The press happened under
    // Dribbling and must not count as a press on the menu.
    m_Game->RestartLevel();
    ASSERT_EQ(m_Game->Stage(), Stage::Menu);
    Frames(30);
    EXPECT_EQ(m_Game->Stage(), Stage::Menu) << "held, not pressed";
    Release();
    Frames(3);
    EXPECT_EQ(m_Game->Stage(), Stage::Menu) << "a release is no press";

    Tap({0.5f, 0.6f});
    EXPECT_EQ(m_Game->Stage(), Stage::Dribbling);
    // One start from the first tap and one from the last; the held pointer and its release added
    // none.
    EXPECT_EQ(StartsSoFar(), 2);
}

TEST_F(UIManagerTest, EveryStageChangeSetsTheHintsAndMenuAndClosesBothWindows)
{
    SpawnCanvas();
    Frame();
    struct Row
    {
        Stage To;
        bool Hint1, Hint2, Menu;
    };
    // Menu comes twice in a row to show that setting the current stage again still resets the
    // hints and closes the windows. Kicking leaves the second hint off, because nothing in this
    // test shows it.
    const Row rows[] = {
        {Stage::Dribbling, false, false, false}, {Stage::Kicking, false, false, false},
        {Stage::Waiting, false, false, false},   {Stage::Menu, true, false, true},
        {Stage::Menu, true, false, true},        {Stage::Waiting, false, false, false},
    };
    int spawns = 0;
    struct SpawnCounter
    {
        int* Count;
        void OnLevel(const LevelData&) { ++*Count; }
    } counter{&spawns};
    // Declared after the counter it points to, so it unsubscribes before the counter goes out of
    // scope.
    const Subscription<const LevelData&> counting(m_Levels->OnLevelStarted(),
                                                  {&counter, &SpawnCounter::OnLevel});

    for (const Row& row : rows)
    {
        SCOPED_TRACE(static_cast<int>(row.To));
        // Both windows and the second hint are forced open before each change; otherwise the
        // checks for hidden parts could pass without the change doing anything.
        UIManager::Instance()->ShowFinishWindow(true);
        UIManager::Instance()->ShowFinishWindow(false);
        Find("TutorialStage2").SetActive(true);
        ASSERT_TRUE(Shown("WinWindow") && Shown("LoseWindow"));

        m_Game->SetStage(row.To);
        EXPECT_EQ(Shown("TutorialStage1"), row.Hint1);
        EXPECT_EQ(Shown("TutorialStage2"), row.Hint2);
        EXPECT_EQ(Shown("Menu"), row.Menu);
        EXPECT_FALSE(Shown("WinWindow"));
        EXPECT_FALSE(Shown("LoseWindow"));
        Frame();
    }

    // Windows closed by a stage change lose their pending close: no level follows.
    Advance(3.0);
    EXPECT_EQ(spawns, 0);
    EXPECT_EQ(SaveManager::SavedLevel(), 1);
    EXPECT_EQ(m_Game->Stage(), Stage::Waiting);
}

TEST_F(UIManagerTest, TheSecondHintIsHiddenAtCreation)
{
    // The flag is switched on in the JSON, so a hidden hint proves that creation hides it. No
    // frame is stepped: it must be hidden as soon as the canvas exists.
    SpawnCanvas([](nlohmann::json& canvas) { Child(canvas, "TutorialStage2")["active"] = true; });
    EXPECT_FALSE(Shown("TutorialStage2"));
    EXPECT_TRUE(Shown("TutorialStage1"));
}

TEST_F(UIManagerTest, AHintShownForKickingStaysShownWhateverOrderTheListenersWereAddedIn)
{
    // The worst case: the kick controller subscribes before the UI manager exists.
    KickHint kick;
    // This listener was added first, yet the hint survives only if the UI manager hides it before
    // this listener shows it.
    const Subscription<GameManager::GameStage> kicking(m_Game->OnStageChanged(), {&kick, &KickHint::OnStage});
    SpawnCanvas();
    Frame();

    m_Game->SetStage(Stage::Dribbling);
    m_Game->SetStage(Stage::Kicking);
    EXPECT_TRUE(Shown("TutorialStage2"));
    m_Game->SetStage(Stage::Waiting);
    EXPECT_FALSE(Shown("TutorialStage2"));
}

TEST_F(UIManagerTest, DestroyedItStopsListeningAndDuringShutdownItMakesNoStageMachine)
{
    const std::size_t before = m_Game->OnStageChangedFirst().Count();
    engine::GameObject& canvas = SpawnCanvas();
    Frame();
    EXPECT_EQ(m_Game->OnStageChangedFirst().Count(), before + 1);
    m_World.DestroyImmediate(canvas);
    EXPECT_EQ(m_Game->OnStageChangedFirst().Count(), before);
    m_Game->SetStage(Stage::Kicking);
    m_Game->SetStage(Stage::Menu);
    // The recorder still hears both changes, so the stage machine keeps working with no canvas
    // alive.
    EXPECT_EQ(m_Recorder.Stages.size(), 2u);

    SpawnCanvas();
    Frame();
    engine::GameObject& managers = m_Game->GetGameObject();
    // Done by hand because the destructor skips its own removal once m_Game is null.
    m_Game->OnStageChanged().Remove({&m_Recorder, &Recorder::OnStage});
    // The managers go before the canvas on purpose: the canvas is then torn down with no stage
    // machine to unsubscribe from, and the two lookups below check that it did not create one.
    m_World.DestroyImmediate(managers);
    m_World.DestroyImmediate(*m_Canvas);
    EXPECT_EQ(m_World.Find("[S] GameManager"), nullptr);
    EXPECT_EQ(m_World.Find("[S] LevelManager"), nullptr);
    // The component is gone with its object; the destructor tests this pointer before using it.
    m_Game = nullptr;
}
