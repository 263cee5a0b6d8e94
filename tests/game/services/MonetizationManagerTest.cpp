/*
 * Drives the MonetizationManager of the shipped services template against a scripted ad layer,
 * covering start-up, load back-off, interstitial and rewarded shows, event reports, the A/B group
 * and the single instance. A test first queues the load and show outcomes it wants, because the
 * first ads are already asked for inside StartUp. It then steps the world in fixed frames and
 * reads back the recorded log lines, events and ad steps. Delays are checked by frame number or,
 * for the long waits, in seconds with a tolerance of two frames.
 */
#include "ServicesFixture.h"
#include <algorithm>

namespace
{
using engine::AdAction;
using engine::AdKind;
using Load = engine::ScriptedAdMediation::LoadOutcome;
using Show = engine::ScriptedAdMediation::ShowOutcome;
using Order = engine::ScriptedAdMediation::ShowOrder;
using servicestest::Frame;

// The second value is the time a load takes to answer. At zero, the gap between a failure and the
// next load is the manager's own wait.
const Load Fail{false, 0.0};
const Load Fill{true, 0.0};

class MonetizationManagerTest : public servicestest::ServicesFixture
{
protected:
    /// The manager, started up: consent decided (outside the area), the SDK initialised, the
    /// attribution connected and the first ads asked for.
    MonetizationManager& StartUp(const nlohmann::json& overrides = nlohmann::json::object())
    {
        // The overrides are written into the manager's fields before it is instantiated, so
        // start-up already runs with them.
        MonetizationManager& manager = Spawn(overrides);
        Frames(6);
        return manager;
    }
};
} // namespace

TEST_F(MonetizationManagerTest, StartUpLogsItsMilestonesInOrderAndConnectsAttributionForGooglePlay)
{
    StartUp();
    // Gives the index of the first exact match, or the log's size when there is none. A missing
    // second line would therefore still compare as later, which is why both lines are asserted
    // first.
    const auto at = [this](const char* line)
    { return std::find(m_Log.begin(), m_Log.end(), line) - m_Log.begin(); };
    ASSERT_TRUE(Logged("INITIALIZATION"));
    ASSERT_TRUE(Logged("MAX SDK Initialized"));
    EXPECT_LT(at("INITIALIZATION"), at("MAX SDK Initialized"));
    EXPECT_TRUE(m_Sdk->IsInitialized());
    EXPECT_TRUE(m_Sdk->HasSdkKey());
    EXPECT_EQ(servicestest::RecordingAttribution::KeysAsked,
              std::vector<std::string>{servicestest::AttributionKey});
    EXPECT_EQ(servicestest::RecordingAttribution::Connects, 1);
    // The value is captured inside Connect, so this shows that the store type was set before
    // connecting and not merely at some point.
    EXPECT_EQ(servicestest::RecordingAttribution::StoreAtConnect, engine::AppStoreType::GooglePlay);
    // Both ads are asked for once the SDK is up, for the Android units.
    EXPECT_EQ(m_Sdk->CallCount("LoadInterstitial"), 1);
    EXPECT_EQ(m_Sdk->CallCount("LoadRewardedAd"), 1);
    for (const auto& call : m_Sdk->Calls())
    {
        if (call.Operation == "LoadInterstitial")
        {
            EXPECT_EQ(call.AdUnitId, servicestest::InterstitialUnit);
        }
        else if (call.Operation == "LoadRewardedAd")
        {
            EXPECT_EQ(call.AdUnitId, servicestest::RewardedUnit);
        }
    }
}

namespace
{
struct BackoffCase
{
    const char* Name;
    AdKind Kind;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const BackoffCase& c, std::ostream* out)
{
    *out << c.Name;
}

class AdBackoffTest : public MonetizationManagerTest, public ::testing::WithParamInterface<BackoffCase>
{
};
} // namespace

TEST_P(AdBackoffTest, FailuresWaitTwoFourEightUpToSixtyFourSecondsAndASuccessStartsOver)
{
    const AdKind kind = GetParam().Kind;
    // Each load takes the next queued outcome, and the default answers once the queue is empty.
    // That makes ten loads: seven failures, a fill, an eighth failure and a final fill.
    for (int i = 0; i < 7; ++i)
        m_Sdk->QueueLoad(kind, Fail);
    m_Sdk->QueueLoad(kind, Fill);
    m_Sdk->QueueLoad(kind, Fail);
    m_Sdk->SetDefaultLoad(kind, Fill);
    MonetizationManager& manager = StartUp();

    // The waits add up to 190 seconds; the extra second takes the run past the eighth load, the
    // one that fills.
    Seconds(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);
    if (kind == AdKind::Rewarded)
    {
        // A rewarded ad loads again only once it has been shown.
        ASSERT_TRUE(manager.IsRewardedReady());
        manager.ShowRewarded();
    }
    // Enough for the shown ad to close, the queued failure to arrive and its two-second retry to
    // run.
    Seconds(4);

    const auto failures = Steps(kind, AdAction::Failed);
    const auto loads = Steps(kind, AdAction::Load);
    ASSERT_EQ(failures.size(), 8u);
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (std::size_t i = 0; i < 7; ++i)
    {
        SCOPED_TRACE("failure " + std::to_string(i + 1));
        ASSERT_GT(loads.size(), i + 1);
        // Among the first seven, failure i answers load i, so load i + 1 is its retry. For i = 2
        // that is the fourth load, due 8 seconds after the third failure.
        const double delay = loads[i + 1].Time - failures[i].Time;
        // The tiny margin absorbs rounding in the summed frame times; the upper one allows for
        // waits ending on a frame rather than between two.
        EXPECT_GE(delay, expected[i] - 1e-9);
        EXPECT_LT(delay, expected[i] + 2 * Frame);
    }
    // After the success, the next failure waits 2 seconds again.
    const double after = loads.back().Time - failures.back().Time;
    // The last load should be the retry after the eighth failure. If the wait were still 64
    // seconds there would be no retry yet, the last load would be the ninth, which is no later
    // than that failure, and this bound would fail.
    EXPECT_GE(after, 2.0 - 1e-9);
    EXPECT_LT(after, 2.0 + 2 * Frame);
}

// The names become suffixes of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothAds, AdBackoffTest,
                         ::testing::Values(BackoffCase{"Interstitial", AdKind::Interstitial},
                                           BackoffCase{"Rewarded", AdKind::Rewarded}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MonetizationManagerTest, TwoRequestsFiveFramesApartShowOneInterstitialTenFramesAfterTheSecond)
{
    MonetizationManager& manager = StartUp({{"pressedFirstButton", false}});
    Seconds(1); // the request at the end of start-up has shown the first ad; another is loaded
    ASSERT_TRUE(m_Sdk->IsInterstitialReady(servicestest::InterstitialUnit));
    // Drops what start-up recorded, so the counts below cover the two requests alone.
    m_Ads.clear();
    m_Events.clear();

    manager.ShowInterstitial();
    Frames(5);
    manager.ShowInterstitial();
    // The second request restarts the wait. With the first at frame n and the second at n + 5,
    // nothing shows through n + 14 and the ad shows at n + 15; a wait counted from the first
    // request would have ended at n + 10.
    const auto second = static_cast<std::int64_t>(engine::Time::FrameCount());
    Frames(9);
    EXPECT_TRUE(Steps(AdKind::Interstitial, AdAction::Show).empty());
    // Runs well past the due frame, so a second show left over from the first request would be
    // caught.
    Frames(30);

    const auto shows = Steps(AdKind::Interstitial, AdAction::Show);
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].FrameNumber, second + 10);
    EXPECT_EQ(Reported("InterstitialReady"), 1);
}

TEST_F(MonetizationManagerTest, ARequestWithNoAdLoadedIsDroppedAndNotRetriedWhenTheAdArrives)
{
    // The ad needs a second to load, while start-up and the 20 frames below take 26 frames, about
    // 0.22 seconds.
    m_Sdk->SetDefaultLoad(AdKind::Interstitial, {true, 1.0});
    MonetizationManager& manager = StartUp({{"pressedFirstButton", false}});
    Frames(20); // the request at the end of start-up comes due before the ad has loaded
    // The first line proves that the request was carried out, the second that it found no ad to
    // show.
    EXPECT_TRUE(Logged("ShowInterstitial"));
    EXPECT_FALSE(Logged("Showing"));

    m_Log.clear();
    // This request also comes due before the ad arrives, some 36 frames or 0.3 seconds into the
    // run.
    manager.ShowInterstitial();
    Seconds(3);
    // Without a load that really finished, the missing show below would prove nothing.
    ASSERT_FALSE(Steps(AdKind::Interstitial, AdAction::Loaded).empty());
    EXPECT_TRUE(Steps(AdKind::Interstitial, AdAction::Show).empty());
    EXPECT_EQ(Reported("InterstitialReady"), 0);
}

TEST_F(MonetizationManagerTest, TheFirstLoadedInterstitialIsShownAndLaterLoadsAreNot)
{
    m_Sdk->SetDefaultLoad(AdKind::Interstitial, {true, 1.0});
    StartUp();
    Seconds(6); // loaded, shown, closed, loaded again (and again)

    const auto loaded = Steps(AdKind::Interstitial, AdAction::Loaded);
    const auto shows = Steps(AdKind::Interstitial, AdAction::Show);
    // At least one later load must have finished, or the single show would not tell that later
    // loads are left alone.
    ASSERT_GE(loaded.size(), 2u);
    ASSERT_EQ(shows.size(), 1u);
    // The loaded ad goes through the same ten-frame wait as a call to ShowInterstitial.
    EXPECT_EQ(shows[0].FrameNumber, loaded[0].FrameNumber + 10);
    EXPECT_EQ(Reported("InterstitialReady"), 1);
    EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "Showing"), 1);
}

TEST_F(MonetizationManagerTest, AnInterstitialThatFailsToDisplayIsLoadedAgainAtOnce)
{
    m_Sdk->QueueShow(AdKind::Interstitial, {Order::FailToDisplay});
    StartUp();
    // One second is shorter than the first back-off of two, so a second load in this time means
    // that a display failure does not wait as a load failure does.
    Seconds(1);
    ASSERT_EQ(Steps(AdKind::Interstitial, AdAction::Show).size(), 1u);
    EXPECT_EQ(Steps(AdKind::Interstitial, AdAction::Load).size(), 2u);
    EXPECT_EQ(Steps(AdKind::Interstitial, AdAction::Failed).size(), 1u);
}

namespace
{
struct RewardedCase
{
    const char* Name;
    Order ShowOrder;
    // The arguments OnRewardFinish is expected to pass, in order: true for the reward, false for
    // the close.
    std::vector<bool> Reports;
};
void PrintTo(const RewardedCase& c, std::ostream* out)
{
    *out << c.Name;
}

class RewardedViewTest : public MonetizationManagerTest, public ::testing::WithParamInterface<RewardedCase>
{
};
} // namespace

TEST_P(RewardedViewTest, OnRewardFinishReportsEachCallbackInTheSdksOrderAndTheAdIsLoadedAgain)
{
    const RewardedCase& c = GetParam();
    // Queued before start-up, though it is used only when ShowRewarded is called.
    m_Sdk->QueueShow(AdKind::Rewarded, {c.ShowOrder, 0.5});
    MonetizationManager& manager = StartUp();
    std::vector<bool> reports;
    int loadedEvents = 0;
    manager.OnRewardFinish().Add(
        engine::Delegate<void(bool)>::FromCallable([&reports](bool r) { reports.push_back(r); }));
    // Added after start-up, when the first ad has already loaded, so the count of one below is the
    // reload after the view.
    manager.OnRewardLoaded().Add(engine::Delegate<void()>::FromCallable([&loadedEvents] { ++loadedEvents; }));
    ASSERT_TRUE(manager.IsRewardedReady());
    EXPECT_TRUE(Logged("Rewarded ready"));

    manager.ShowRewarded();
    Seconds(2);

    // The two callbacks are passed on one by one and not merged: a watched ad reports twice, with
    // the false first if the SDK closes before it rewards. A failed display reports nothing, yet
    // the ad is still loaded again.
    EXPECT_EQ(reports, c.Reports);
    EXPECT_EQ(m_Sdk->CallCount("ShowRewardedAd"), 1);
    EXPECT_EQ(Steps(AdKind::Rewarded, AdAction::Load).size(), 2u) << "loaded again after the view";
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_TRUE(manager.IsRewardedReady());
}

INSTANTIATE_TEST_SUITE_P(
    Orders, RewardedViewTest,
    ::testing::Values(RewardedCase{"WatchedRewardThenClose", Order::RewardThenClose, {true, false}},
                      RewardedCase{"WatchedCloseThenReward", Order::CloseThenReward, {false, true}},
                      RewardedCase{"ClosedEarly", Order::CloseOnly, {false}},
                      RewardedCase{"FailedToDisplay", Order::FailToDisplay, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MonetizationManagerTest, ShowRewardedWithoutALoadedAdShowsNothingAndRaisesNothing)
{
    // As the default outcome it applies to the retries too, so no rewarded ad ever becomes ready
    // in this test.
    m_Sdk->SetDefaultLoad(AdKind::Rewarded, Fail);
    MonetizationManager& manager = StartUp();
    int events = 0;
    manager.OnRewardFinish().Add(engine::Delegate<void(bool)>::FromCallable([&events](bool) { ++events; }));
    manager.OnRewardLoaded().Add(engine::Delegate<void()>::FromCallable([&events] { ++events; }));

    EXPECT_FALSE(manager.IsRewardedReady());
    manager.ShowRewarded();
    Frames(10);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(m_Sdk->CallCount("ShowRewardedAd"), 0);
    EXPECT_FALSE(Logged("Rewarded ready"));
}

TEST_F(MonetizationManagerTest, ReportEventSendsTheNameAsItIs)
{
    MonetizationManager& manager = StartUp({{"pressedFirstButton", false}});
    // With the start-up events gone, comparing the whole list shows that exactly one event was
    // sent, unchanged.
    m_Events.clear();
    manager.ReportEvent("Level FnishedLevel_07");
    EXPECT_EQ(m_Events, std::vector<std::string>{"Level FnishedLevel_07"});
}

TEST_F(MonetizationManagerTest, TheAbGroupIsDrawnOnceAndReported)
{
    MonetizationManager& manager = StartUp();
    m_Events.clear();
    manager.ABTestInitialization();
    const int group = engine::Prefs::GetInt("ab");
    ASSERT_TRUE(group == 1 || group == 2);
    const std::string name = "ab " + std::to_string(group);
    EXPECT_EQ(m_Events, std::vector<std::string>{name});
    EXPECT_TRUE(Logged(name));

    // A stored group is kept: the second call neither draws again nor sends another event.
    manager.ABTestInitialization();
    EXPECT_EQ(engine::Prefs::GetInt("ab"), group);
    EXPECT_EQ(m_Events.size(), 1u);

    // Over many fresh installs the split puts installs in both groups, about half and half.
    int groupOne = 0;
    for (int install = 0; install < 200; ++install)
    {
        // Removing the stored group makes the next call draw afresh, as on a new install.
        engine::Prefs::DeleteKey("ab");
        manager.ABTestInitialization();
        groupOne += engine::Prefs::GetInt("ab") == 1 ? 1 : 0;
    }
    // For 200 even draws the mean is 100 and the standard deviation about 7, so these limits lie
    // more than five deviations out and catch only a badly skewed split.
    EXPECT_GT(groupOne, 60);
    EXPECT_LT(groupOne, 140);
}

TEST_F(MonetizationManagerTest, ASecondManagerDestroysItselfAndTheFirstStaysTheInstance)
{
    MonetizationManager& first = StartUp();
    engine::GameObject& other = m_World->CreateGameObject("Other");
    // The second manager takes its whole object with it, which is why the lookup by name below
    // finds nothing.
    other.AddComponent<MonetizationManager>();
    Frames(2);
    EXPECT_EQ(MonetizationManager::Instance(), &first);
    EXPECT_EQ(m_World->Find("Other"), nullptr);
    EXPECT_EQ(m_Sdk->CallCount("LoadInterstitial"), 1) << "the second one started nothing";
}

TEST_F(MonetizationManagerTest, NoKeyOrAdUnitIdentifierReachesALogLine)
{
    // The failed load, the failed display and the calls below send the manager down its error
    // paths as well as the normal ones, so the lines from both are searched.
    m_Sdk->QueueLoad(AdKind::Interstitial, Fail);
    m_Sdk->QueueShow(AdKind::Rewarded, {Order::FailToDisplay});
    MonetizationManager& manager = StartUp();
    Seconds(4);
    manager.ShowRewarded();
    manager.ShowInterstitial();
    manager.ABTestInitialization();
    Seconds(2);
    // Makes sure an ad was really shown, after the queued failure and its two-second retry, before
    // the log is searched.
    ASSERT_TRUE(Logged("Showing"));
    for (const std::string& line : m_Log)
        for (const char* secret : {servicestest::SdkKey, servicestest::InterstitialUnit,
                                   servicestest::RewardedUnit, servicestest::AttributionKey})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
}
