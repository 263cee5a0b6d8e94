/*
 * Plays the win and lose windows through in game time and checks what the player sees and what
 * follows. A goal result opens a window after a delay; the win window flies coins to the coin
 * label, each landing adding one to the balance; 2.5 seconds after opening the window closes and a
 * level starts. Small recorders subscribed to the coin and level events gather data while
 * StepUntil advances the frames, and the checks read them afterwards. The recorders are attached
 * after the first frame, so the level started there is not counted.
 */
#include "UiGameFixture.h"
#include "economy/Coins.h"
#include "game/SaveManager.h"
#include "ui/UIManager.h"
#include "ui/UIWinWindow.h"
#include <glm/geometric.hpp>
#include <string>
#include <vector>

namespace
{
/// What the player sees at each landing: the coin label's text, when it lands, and whether the
/// coin that just landed sits on the label.
struct Landings
{
    // These four are borrowed and used without null checks, so they must be set before OnValue is
    // subscribed.
    const engine::TextLabel* Label = nullptr;
    const engine::Transform* Spawn = nullptr;
    const engine::Transform* Target = nullptr;
    const engine::World* World = nullptr;
    std::vector<std::string> Shown;
    std::vector<double> Times;
    int CoinsOffTarget = 0;

    void OnValue(int /*value*/)
    {
        // Reads the label instead of the value passed in, so a label that had not yet updated at
        // the landing would be recorded with its old number.
        Shown.push_back(Label->Text());
        Times.push_back(World->GetClock().Time);
        int onTarget = 0;
        for (const engine::Transform* coin : Spawn->Children())
            if (coin->GetGameObject().ActiveSelf() && !coin->GetGameObject().IsDestroyRequested() &&
                glm::distance(coin->Position(), Target->Position()) < 1e-3f)
                ++onTarget;
        // Counts landings at which no active coin lay within 0.001 of the target, not the stray
        // coins themselves.
        CoinsOffTarget += onTarget == 0 ? 1 : 0;
    }
};

struct SpawnCounter
{
    int Count = 0;
    void OnLevel(const LevelData&) { ++Count; }
};

class UIFinishWindowTest : public UiGameFixture
{
protected:
    /// Steps until `path` is shown (or hidden) and returns the game time of that frame.
    double StepUntil(std::string_view path, bool shown, double limit = 10.0)
    {
        // The limit is in game seconds. On a timeout the loop ends and the check below fails
        // without stopping the test. The time returned is that of a whole frame, which is why
        // callers allow two frames of tolerance.
        const double end = Now() + limit;
        while (Shown(path) != shown && Now() < end)
            Frame();
        EXPECT_EQ(Shown(path), shown) << path;
        return Now();
    }
};

class UIWinWindowTest : public UIFinishWindowTest, public ::testing::WithParamInterface<int>
{
};
} // namespace

TEST_P(UIWinWindowTest, CoinsLandOneByOneThenTheWindowClosesAndTheNextLevelFollows)
{
    const int amount = GetParam();
    Coins::SetValue(10);
    SpawnCanvas([amount](nlohmann::json& canvas)
                { ComponentJson(Child(canvas, "WinWindow"), "UIWinWindow")["m_CoinAmount"] = amount; });
    Frame();
    SpawnCounter spawns;
    const Subscription<const LevelData&> counting(m_Levels->OnLevelStarted(),
                                                  {&spawns, &SpawnCounter::OnLevel});
    ASSERT_EQ(Text("Coins/Value"), "10");
    Landings landings;
    landings.Label = Find("Coins/Value").GetComponent<engine::TextLabel>();
    landings.Spawn = &Find("WinWindow/Panel/CoinSpawn").GetTransform();
    landings.Target = &Find("Coins").GetTransform();
    landings.World = &m_World;
    // Declared after landings and therefore destroyed before it, so the handler's target outlives
    // the subscription.
    const Subscription<int> watching(Coins::OnValueChanged(), {&landings, &Landings::OnValue});

    m_Game->OnGoalResult(true);
    const double result = Now();
    const double opened = StepUntil("WinWindow", true);
    EXPECT_NEAR(opened - result, GameManager::EndLevelDelay, 2 * FrameTime);
    EXPECT_EQ(Find("WinWindow/Panel/CoinSpawn").GetTransform().ChildCount(), static_cast<std::size_t>(amount))
        << "every coin starts at once, under the spawn point";
    EXPECT_EQ(m_Game->Stage(), Stage::Waiting);

    // Backing away first: a while into their flights every coin is farther from the label than
    // where it started.
    const float start = glm::distance(landings.Spawn->Position(), landings.Target->Position());
    // 0.3 seconds is earlier than the first permitted landing at 0.5, so all coins are still in
    // flight. With an amount of 0 the loop has nothing to check.
    Advance(0.3);
    for (const engine::Transform* coin : landings.Spawn->Children())
        EXPECT_GT(glm::distance(coin->Position(), landings.Target->Position()), start + 1.0f);

    const double closed = StepUntil("WinWindow", false);
    // The closing time does not depend on the coins: the run with 0 coins must also stay open for
    // 2.5 seconds.
    EXPECT_NEAR(closed - opened, 2.5, 2 * FrameTime);

    // Starting at 10 with 25 coins, the label must go through "11" to "35" without a gap; with 0
    // coins the list is empty, so no change may be announced.
    std::vector<std::string> expected;
    for (int i = 1; i <= amount; ++i)
        expected.push_back(std::to_string(10 + i));
    EXPECT_EQ(landings.Shown, expected) << "+1 per landing, each value shown";
    EXPECT_EQ(Coins::Value(), 10 + amount);
    EXPECT_EQ(landings.CoinsOffTarget, 0) << "each coin lands on the label";
    for (double t : landings.Times)
    {
        // Landings fall between 0.5 and 1.75 seconds after opening, widened by two frames, and so
        // are all over before the window closes.
        EXPECT_GE(t - opened, 0.5 - 2 * FrameTime);
        EXPECT_LE(t - opened, 1.75 + 2 * FrameTime);
    }
    // Landed coins are switched off but may remain children of the spawn point, so active ones are
    // counted rather than children.
    std::size_t shown = 0;
    for (const engine::Transform* coin : landings.Spawn->Children())
        if (coin->GetGameObject().ActiveSelf()) ++shown;
    EXPECT_EQ(shown, 0u) << "every coin is off the screen once it has landed";

    EXPECT_EQ(spawns.Count, 1);
    EXPECT_EQ(SaveManager::SavedLevel(), 2);
    EXPECT_EQ(m_Game->Stage(), Stage::Menu);
    EXPECT_TRUE(Shown("Menu"));
    EXPECT_FALSE(Shown("LoseWindow"));
}

INSTANTIATE_TEST_SUITE_P(CoinAmounts, UIWinWindowTest, ::testing::Values(25, 0),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return "Coins" + std::to_string(info.param); });

TEST_F(UIFinishWindowTest, ASecondWinFliesTheCoinsOfTheFirstAgainAndBuildsNothing)
{
    Coins::SetValue(0);
    SpawnCanvas();
    Frame();
    const engine::Transform& spawn = Find("WinWindow/Panel/CoinSpawn").GetTransform();
    // Holds the addresses from the first win; finding the same ones in the same order at the
    // second shows that the coins are reused.
    std::vector<engine::Transform*> firstCoins;
    for (int win = 1; win <= 2; ++win)
    {
        SCOPED_TRACE(win);
        m_Game->OnGoalResult(true);
        StepUntil("WinWindow", true);
        // Checked on both wins: a window that built new coins beside the old ones would have twice
        // as many children the second time.
        EXPECT_EQ(spawn.ChildCount(), static_cast<std::size_t>(UIWinWindow::DefaultCoinAmount));
        for (const engine::Transform* coin : spawn.Children())
        {
            EXPECT_TRUE(coin->GetGameObject().ActiveSelf());
            EXPECT_LT(glm::distance(coin->Position(), spawn.Position()), 5.0f)
                << "every coin starts from the spawn point";
        }
        if (win == 1)
            firstCoins = spawn.Children();
        else
            EXPECT_EQ(spawn.Children(), firstCoins) << "the same coins, in the same order";
        StepUntil("WinWindow", false);
        // The balance builds up over the wins, so after the second it is twice the default amount.
        EXPECT_EQ(Coins::Value(), UIWinWindow::DefaultCoinAmount * win);
    }
}

TEST_F(UIFinishWindowTest, TheLoseWindowClosesItselfAndTheSameLevelIsPlayedAgain)
{
    SaveManager::SetSavedLevel(3);
    Coins::SetValue(4);
    SpawnCanvas();
    Frame();
    SpawnCounter spawns;
    const Subscription<const LevelData&> counting(m_Levels->OnLevelStarted(),
                                                  {&spawns, &SpawnCounter::OnLevel});

    m_Game->OnGoalResult(false);
    const double opened = StepUntil("LoseWindow", true);
    EXPECT_FALSE(Shown("WinWindow"));
    // The next start must wait for the window to close; the count becomes 1 only after that.
    EXPECT_EQ(spawns.Count, 0);
    const double closed = StepUntil("LoseWindow", false);
    EXPECT_NEAR(closed - opened, 2.5, 2 * FrameTime);

    EXPECT_EQ(spawns.Count, 1);
    EXPECT_EQ(SaveManager::SavedLevel(), 3);
    EXPECT_EQ(Coins::Value(), 4);
    EXPECT_EQ(m_Game->Stage(), Stage::Menu);
    EXPECT_TRUE(Shown("Menu"));
    EXPECT_TRUE(Shown("TutorialStage1"));
}

TEST_F(UIFinishWindowTest, OpeningAgainRestartsTheCountdownAndMovesOnOnce)
{
    SpawnCanvas();
    Frame();
    SpawnCounter spawns;
    const Subscription<const LevelData&> counting(m_Levels->OnLevelStarted(),
                                                  {&spawns, &SpawnCounter::OnLevel});

    // Opens the window directly, without a goal result, so the delay before the window plays no
    // part in the timing.
    UIManager::Instance()->ShowFinishWindow(false);
    Advance(1.0);
    UIManager::Instance()->ShowFinishWindow(false);
    const double reopened = Now();
    const double closed = StepUntil("LoseWindow", false);
    // Opened at 0 and again at 1.0, the window must close at about 3.5. If the first countdown
    // still ran, it would close at 2.5 and the difference would be only 1.5.
    EXPECT_NEAR(closed - reopened, 2.5, 2 * FrameTime);
    // Longer than a full countdown of 2.5 seconds, so a second one still pending would run out
    // here and raise the count to 2.
    Advance(3.0);
    EXPECT_EQ(spawns.Count, 1);
}
