#include "UiGameFixture.h"
#include "economy/Coins.h"
#include "engine/sdk/ScriptedAdMediation.h"
#include "engine/ui/Button.h"
#include "services/MonetizationManager.h"
#include "services/keys.h"
#include <vector>

namespace
{
/// The real canvas with the reward button in its menu, over a scripted ad layer.
class UIGetRewardedCoinsButtonTest : public UiGameFixture
{
protected:
    static constexpr const char* ButtonPath = "Menu/RewardedCoins/Button";

    UIGetRewardedCoinsButtonTest()
    {
        auto sdk = std::make_unique<engine::ScriptedAdMediation>();
        m_Sdk = sdk.get();
        engine::AdMediation::Set(std::move(sdk));
        m_Sdk->Initialize();
    }
    ~UIGetRewardedCoinsButtonTest() override { engine::AdMediation::Set(nullptr); }

    /// The ad manager as the service templates make it. Switched off, so that its start hook
    /// (the consent query) never runs: the tests raise its events themselves.
    MonetizationManager& CreateAdManager()
    {
        engine::GameObject& object = m_World.CreateGameObject("Services");
        auto& ads = object.AddComponent<MonetizationManager>();
        ads.SetEnabled(false);
        return ads;
    }
    void LoadRewarded()
    {
        m_Sdk->Pump(Now()); // initialised
        m_Sdk->LoadRewardedAd(keys::ApplovinMax_android_RewardedUnitId);
        m_Sdk->Pump(Now());
        ASSERT_TRUE(m_Sdk->IsRewardedAdReady(keys::ApplovinMax_android_RewardedUnitId));
    }
    /// The menu goes away for a level and comes back, as after every level.
    void NextMenu()
    {
        m_Game->SetStage(Stage::Dribbling);
        m_Game->SetStage(Stage::Menu);
    }
    void ClickReward() { Find(ButtonPath).GetComponent<engine::Button>()->Click(); }

    engine::ScriptedAdMediation* m_Sdk = nullptr;
};

/// The reports of one ad after the clicks that asked for it.
struct ViewCase
{
    const char* Name;
    int Clicks;
    std::vector<bool> Reports;
    int Paid;
};

void PrintTo(const ViewCase& c, std::ostream* out)
{
    *out << c.Name;
}

class UIGetRewardedCoinsViewTest : public UIGetRewardedCoinsButtonTest,
                                   public ::testing::WithParamInterface<ViewCase>
{
};

const ViewCase ViewCases[] = {
    {"watched to the end", 1, {true, false}, 25},
    {"clicked twice before it shows", 2, {true, false}, 25},
    {"closed early", 1, {false}, 0},
    {"reward reported after the close", 1, {false, true}, 0},
};
} // namespace

TEST_P(UIGetRewardedCoinsViewTest, PaysOnlyWhenTheFirstReportAfterTheClickIsTheReward)
{
    const ViewCase& c = GetParam();
    MonetizationManager& ads = CreateAdManager();
    LoadRewarded();
    SpawnCanvas();
    Frame();
    ASSERT_TRUE(Shown(ButtonPath)) << "an ad was ready when the menu first showed";
    EXPECT_EQ(Text("Menu/RewardedCoins/Button/Amount"), "+25");
    Coins::SetValue(10);

    // The first click as the player makes it, on the screen.
    Tap(CentreOf(ButtonPath));
    for (int i = 1; i < c.Clicks; ++i)
        ClickReward();
    EXPECT_EQ(m_Sdk->CallCount("ShowRewardedAd"), 1) << "the click asked for the ad";
    EXPECT_EQ(m_Game->Stage(), Stage::Menu) << "the tap was on the button, not on the pitch";
    EXPECT_EQ(Coins::Value(), 10) << "nothing before the ad reports";

    for (bool report : c.Reports)
        ads.OnRewardFinish().Invoke(report);
    EXPECT_EQ(Coins::Value(), 10 + c.Paid);
    EXPECT_FALSE(Shown(ButtonPath));

    // Later views of other buttons' ads pay nothing here.
    ads.OnRewardFinish().Invoke(true);
    EXPECT_EQ(Coins::Value(), 10 + c.Paid);
}

INSTANTIATE_TEST_SUITE_P(Reports, UIGetRewardedCoinsViewTest, ::testing::ValuesIn(ViewCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(UIGetRewardedCoinsButtonTest, ShowsAsSoonAsAnAdIsReadyFromTheFirstMenuOnAndAfterEveryView)
{
    SpawnCanvas();
    Frame();
    EXPECT_FALSE(Shown(ButtonPath)) << "no ad manager yet";
    EXPECT_EQ(Text("Menu/RewardedCoins/Button/Amount"), "+25");

    // The ad manager arrives a few frames into the launch, while the first menu is up: from then
    // on the button listens for its loads, so "+25" comes up as soon as an ad is ready.
    MonetizationManager& ads = CreateAdManager();
    Frame();
    EXPECT_FALSE(Shown(ButtonPath)) << "no ad loaded";
    LoadRewarded();
    ads.OnRewardLoaded().Invoke();
    EXPECT_TRUE(Shown(ButtonPath)) << "in the first menu, without waiting for the next";
    NextMenu();
    EXPECT_TRUE(Shown(ButtonPath));

    ClickReward();
    ads.OnRewardFinish().Invoke(false);
    EXPECT_FALSE(Shown(ButtonPath));
    ads.OnRewardLoaded().Invoke();
    EXPECT_TRUE(Shown(ButtonPath)) << "after a view, the next load shows it";
    ads.OnRewardLoaded().Invoke();
    EXPECT_TRUE(Shown(ButtonPath));
}

TEST_F(UIGetRewardedCoinsButtonTest, AnAdReadyBeforeTheButtonFirstLooksIsOfferedAtOnce)
{
    SpawnCanvas();
    Frame();
    CreateAdManager();
    LoadRewarded();
    EXPECT_FALSE(Shown(ButtonPath));
    Frame();
    EXPECT_TRUE(Shown(ButtonPath)) << "the first frame the button sees the ad manager, with an ad loaded";
}
