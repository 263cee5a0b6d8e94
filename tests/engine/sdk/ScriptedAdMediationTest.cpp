/*
 * Checks the scripted ad layer, which answers loads and shows with outcomes the test has queued
 * beforehand. Calls are accepted at once, but their callbacks arrive when the world steps or Pump
 * is called, so the tests make a call, step, and compare what the recorder heard. The fixture also
 * listens to the static activity event and keeps its own log of it. The last test works without
 * the fixture and pumps the layer by hand.
 */
#include "engine/sdk/ScriptedAdMediation.h"
#include "AdRecorder.h"
#include "engine/core/World.h"
#include <gtest/gtest.h>
#include <memory>

using namespace engine;
using Strings = std::vector<std::string>;

namespace
{
// Scripted delays turn into exact frame counts at this step: 0.25 s is 30 frames, 0.5 s is 60 and
// 1 s is 120.
constexpr double Frame = 1.0 / 120.0;

/// A scripted layer installed as the current one, with its callbacks recorded, in a world that
/// delivers them frame by frame.
class ScriptedAdMediationTest : public ::testing::Test
{
protected:
    ScriptedAdMediationTest()
    {
        auto ads = std::make_unique<ScriptedAdMediation>();
        m_Ads = ads.get();
        AdMediation::Set(std::move(ads));
        m_Recorder = std::make_unique<AdRecorder>(*m_Ads);
        AdMediation::OnActivity().Add({this, &ScriptedAdMediationTest::Activity});
    }
    ~ScriptedAdMediationTest() override
    {
        // The activity event is static and not tied to one layer, so a delegate left in it would
        // point at a destroyed fixture. Remove needs the same object and method that were added.
        AdMediation::OnActivity().Remove({this, &ScriptedAdMediationTest::Activity});
        AdMediation::Set(nullptr);
    }

    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            m_World.Step(Frame);
    }
    // Takes the start-up callback out of the record, so that tests which are not about
    // initialising can compare whole records.
    void Initialize()
    {
        m_Ads->Initialize();
        Step();
        m_Recorder->Take();
    }
    void Activity(AdKind kind, AdAction action)
    {
        m_Activity.push_back(std::string(AdKindName(kind)) + " " + AdActionName(action));
    }

    World m_World;
    ScriptedAdMediation* m_Ads = nullptr;
    std::unique_ptr<AdRecorder> m_Recorder;
    Strings m_Activity;
};
} // namespace

TEST_F(ScriptedAdMediationTest, CallbacksArriveFromALaterFrameNeverInsideTheCall)
{
    m_Ads->SetSdkKey("key");
    m_Ads->Initialize();
    EXPECT_TRUE(m_Recorder->Heard.empty());
    // Readiness changes together with the callback, not with the call: it is still false after
    // Initialize returns and true after the step that delivers the event. Loads below behave the
    // same way.
    EXPECT_FALSE(m_Ads->IsInitialized());
    Step();
    EXPECT_EQ(m_Recorder->Take(), Strings({"Initialized"}));
    EXPECT_TRUE(m_Ads->IsInitialized());

    m_Ads->LoadInterstitial("i1");
    EXPECT_TRUE(m_Recorder->Heard.empty());
    EXPECT_FALSE(m_Ads->IsInterstitialReady("i1"));
    Step();
    EXPECT_EQ(m_Recorder->Take(), Strings({"InterstitialLoaded i1"}));
    EXPECT_TRUE(m_Ads->IsInterstitialReady("i1"));
    EXPECT_FALSE(m_Ads->IsInterstitialReady("other"));
    EXPECT_FALSE(m_Ads->IsRewardedAdReady("i1")) << "a unit id is per ad kind";
}

TEST_F(ScriptedAdMediationTest, LoadsTurnOutAsQueuedAfterTheirDelayThenAsTheDefault)
{
    Initialize();
    // Queued outcomes are used in order, one per load that is answered: first the failure after
    // 0.5 s, then the success after 0.25 s. Once the queue is empty the default applies, which is
    // where the -7 further down comes from.
    m_Ads->QueueLoad(AdKind::Rewarded, {false, 0.5, {204, "No fill"}});
    m_Ads->QueueLoad(AdKind::Rewarded, {true, 0.25, {}});
    m_Ads->SetDefaultLoad(AdKind::Rewarded, {false, 0.0, {-7, "default"}});

    m_Ads->LoadRewardedAd("r");
    // 59 frames are about 0.492 s, just short of the delay, and the 60th reaches it. The second
    // load is split the same way, into 29 frames and one more.
    Step(59);
    EXPECT_TRUE(m_Recorder->Heard.empty()) << "due at 0.5 s";
    Step();
    EXPECT_EQ(m_Recorder->Take(), Strings({"RewardedLoadFailed r 204"}));

    m_Ads->LoadRewardedAd("r");
    Step(29);
    EXPECT_TRUE(m_Recorder->Heard.empty());
    Step();
    EXPECT_EQ(m_Recorder->Take(), Strings({"RewardedLoaded r"}));

    // Ready: another load is ignored, and the ad is used up by showing it.
    m_Ads->LoadRewardedAd("r");
    m_Ads->ShowRewardedAd("r");
    Step();
    m_Recorder->Take();
    m_Ads->LoadRewardedAd("r");
    Step();
    EXPECT_EQ(m_Recorder->Take(), Strings({"RewardedLoadFailed r -7"}));
    // The call count takes in the load that was ignored because the ad was already there, so it
    // counts what the game asked for and not what was answered.
    EXPECT_EQ(m_Ads->CallCount("LoadRewardedAd"), 4);
    EXPECT_EQ(m_Ads->Calls().back().AdUnitId, "r");
}

TEST_F(ScriptedAdMediationTest, ShownAdsDeliverTheirCallbacksInTheScriptedOrder)
{
    using Order = ScriptedAdMediation::ShowOrder;
    struct Case
    {
        const char* Name;
        AdKind Kind;
        // The braces below give the order of callbacks, the seconds on screen and whether the ad
        // is clicked. With a duration of zero the whole sequence arrives in one step.
        ScriptedAdMediation::ShowOutcome Outcome;
        Strings Expected;
    };
    const Case cases[] = {
        {"interstitial closed",
         AdKind::Interstitial,
         {Order::CloseOnly, 0.0, false},
         {"InterstitialDisplayed u", "InterstitialHidden u"}},
        {"interstitial clicked",
         AdKind::Interstitial,
         {Order::CloseOnly, 0.0, true},
         {"InterstitialDisplayed u", "InterstitialClicked u", "InterstitialHidden u"}},
        {"interstitial fails to display",
         AdKind::Interstitial,
         {Order::FailToDisplay, 0.0, false},
         {"InterstitialDisplayFailed u -5"}},
        {"rewarded watched",
         AdKind::Rewarded,
         {Order::RewardThenClose, 0.0, false},
         {"RewardedDisplayed u", "Reward u coins 1", "RewardedHidden u"}},
        {"rewarded, close first",
         AdKind::Rewarded,
         {Order::CloseThenReward, 0.0, false},
         {"RewardedDisplayed u", "RewardedHidden u", "Reward u coins 1"}},
        {"rewarded closed early",
         AdKind::Rewarded,
         {Order::CloseOnly, 0.0, false},
         {"RewardedDisplayed u", "RewardedHidden u"}},
        {"rewarded fails to display",
         AdKind::Rewarded,
         {Order::FailToDisplay, 0.0, false},
         {"RewardedDisplayFailed u -5"}},
    };
    Initialize();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        m_Ads->Load(c.Kind, "u");
        Step();
        m_Recorder->Take();
        // One outcome is queued for the one show that follows, so nothing is left over to disturb
        // the next case.
        m_Ads->QueueShow(c.Kind, c.Outcome);
        m_Ads->Show(c.Kind, "u");
        // This holds for the failing cases too: the ad counts as showing until the failure is
        // delivered in the next step.
        EXPECT_TRUE(m_Ads->IsShowing()) << "on screen from the accepted show";
        Step();
        EXPECT_EQ(m_Recorder->Take(), c.Expected);
        EXPECT_FALSE(m_Ads->IsReady(c.Kind, "u")) << "a shown ad is used up";
        EXPECT_FALSE(m_Ads->IsShowing());
    }
}

TEST_F(ScriptedAdMediationTest, TheAdStaysOnScreenForItsDurationAndRefusedShowsChangeNothing)
{
    Initialize();
    m_Ads->LoadInterstitial("i");
    m_Ads->LoadRewardedAd("r");
    Step();
    m_Recorder->Take();
    m_Ads->QueueShow(AdKind::Interstitial, {ScriptedAdMediation::ShowOrder::CloseOnly, 1.0, false});
    m_Ads->ShowInterstitial("i");
    EXPECT_TRUE(m_Ads->IsShowing());

    // While it shows: a second show of it, a show of another ad and a show of nothing all fail
    // to display, and none of them takes the ad off the screen or spoils the rewarded one.
    m_Ads->ShowInterstitial("i");
    // The codes tell the reasons apart. The interstitial was used up by its first show and
    // "missing" was never loaded, so both give -2, while the rewarded ad is ready but blocked by
    // the one on screen and gives -3.
    m_Ads->ShowRewardedAd("r");
    m_Ads->ShowRewardedAd("missing");
    Step();
    EXPECT_EQ(m_Recorder->Take(),
              Strings({"InterstitialDisplayed i", "InterstitialDisplayFailed i -2",
                       "RewardedDisplayFailed r -3", "RewardedDisplayFailed missing -2"}));
    EXPECT_TRUE(m_Ads->IsShowing());
    EXPECT_TRUE(m_Ads->IsRewardedAdReady("r"));

    // The step above was the first of 120 frames, these make 119, and the next one completes the
    // second.
    Step(118);
    EXPECT_TRUE(m_Recorder->Heard.empty()) << "shown for 1 s";
    Step();
    EXPECT_EQ(m_Recorder->Take(), Strings({"InterstitialHidden i"}));
    EXPECT_FALSE(m_Ads->IsShowing());
    // A refused show appears just as "failed", without a "show" before it, so there is one show
    // against three failures.
    EXPECT_EQ(m_Activity, Strings({"interstitial load", "rewarded load", "interstitial loaded",
                                   "rewarded loaded", "interstitial show", "interstitial failed",
                                   "rewarded failed", "rewarded failed", "interstitial hidden"}));
}

TEST_F(ScriptedAdMediationTest, LoadsBeforeInitialisationFailAndAListenerMayCallStraightBack)
{
    m_Ads->LoadInterstitial("i");
    Step();
    EXPECT_EQ(m_Recorder->Take(), Strings({"InterstitialLoadFailed i -1"}));

    Initialize();
    // The game reloads from the hidden callback; the new load must not be answered within the
    // same delivery, even with no delay.
    struct Reloader
    {
        ScriptedAdMediation* Ads;
        int Calls = 0;
        void Hidden(std::string_view unit, const AdInfo&)
        {
            ++Calls;
            // Calls back into the layer while it is still delivering. If the new load were
            // answered in the same step, a second "InterstitialLoaded i" would follow the hidden
            // entry in the record below.
            Ads->LoadInterstitial(unit);
        }
    } reloader{m_Ads};
    m_Ads->OnInterstitialHiddenEvent().Add({&reloader, &Reloader::Hidden});
    m_Ads->LoadInterstitial("i");
    Step();
    m_Ads->ShowInterstitial("i");
    Step();
    EXPECT_EQ(m_Recorder->Take(),
              Strings({"InterstitialLoaded i", "InterstitialDisplayed i", "InterstitialHidden i"}));
    EXPECT_EQ(reloader.Calls, 1);
    Step();
    EXPECT_EQ(m_Recorder->Take(), Strings({"InterstitialLoaded i"}));
    // The layer lives until the fixture is torn down, longer than the local `reloader`, so the
    // delegate has to be taken out here.
    m_Ads->OnInterstitialHiddenEvent().Remove({&reloader, &Reloader::Hidden});
}

TEST(AdMediationLayer, PumpsWithoutAWorldAndSurvivesBeingReplacedByAListener)
{
    auto owned = std::make_unique<ScriptedAdMediation>();
    ScriptedAdMediation& ads = *owned;
    AdMediation::Set(std::move(owned));
    ads.SetInitializeDelay(2.0);
    ads.Initialize();
    // With a delay of 2 the layer is still waiting at 1.9 and initialised at 2.0. No world exists
    // here, so these calls are what moves it along.
    ads.Pump(1.9);
    EXPECT_FALSE(ads.IsInitialized());
    ads.Pump(2.0);
    EXPECT_TRUE(ads.IsInitialized());

    // A listener that installs another layer destroys this one mid-delivery.
    struct Swapper
    {
        int Calls = 0;
        void Loaded(std::string_view, const AdInfo&)
        {
            ++Calls;
            AdMediation::Set(std::make_unique<ScriptedAdMediation>());
        }
    } swapper;
    ads.OnInterstitialLoadedEvent().Add({&swapper, &Swapper::Loaded});
    ads.LoadInterstitial("a");
    ads.LoadInterstitial("b");
    // Both loads are due in this one pump. The callback for "a" replaces the layer, so delivery
    // must stop there without touching the destroyed object, and "b" is never heard. `ads` dangles
    // afterwards, which is why the next check asks for the current layer and the listener is not
    // removed.
    ads.Pump(2.0);
    EXPECT_EQ(swapper.Calls, 1);
    EXPECT_FALSE(AdMediation::Current().IsInitialized()) << "the new layer starts afresh";
    AdMediation::Set(nullptr);
}
