/*
 * Drives the desktop ad layer through a real world, frame by frame, and checks what the player
 * sees and what the game hears. The fixture installs the layer as the current one, attaches an
 * AdRecorder to it and feeds taps in through a queued input source. Load and Show go straight to
 * the layer, while closing goes through the overlay's own button, and callbacks are read from the
 * recorder after a step. The last two tests swap in layers with other fill rates and check how
 * settings are parsed from JSON.
 */
#include "engine/sdk/DesktopAdMediation.h"
#include "AdRecorder.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/reflect/ContentError.h"
#include "engine/sdk/AdOverlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;
using Strings = std::vector<std::string>;

namespace
{
// At this step the times used below are whole frame counts: 0.5 s is 60 frames and 3.5 s is 420.
constexpr double FrameTime = 1.0 / 120.0;

/// Pointer events handed over at the start of the next frame.
class QueuedPointer final : public InputSource
{
public:
    void Push(const InputEvent& event) { m_Queue.push_back(event); }
    void Collect(double, std::vector<InputEvent>& out) override
    {
        // The queue is emptied once it is handed over, so an event reaches the input layer in one
        // frame and is not repeated in the next.
        out.insert(out.end(), m_Queue.begin(), m_Queue.end());
        m_Queue.clear();
    }

private:
    std::vector<InputEvent> m_Queue;
};

/// A desktop layer with short, round timings, initialised, in a world with pointer input.
class DesktopAdMediationTest : public ::testing::Test
{
protected:
    // The source and the layer are moved into their owners, so raw pointers are kept first for the
    // tests to use. The layer has to be current and have its recorder before Initialize. The step
    // then lets the start-up callback arrive, and Take drops it so that a test starts with an
    // empty record.
    DesktopAdMediationTest()
    {
        auto pointer = std::make_unique<QueuedPointer>();
        m_Pointer = pointer.get();
        Input::SetSource(std::move(pointer));
        Input::Attach(m_World);
        DesktopAdSettings settings;
        settings.LoadLatency = 0.5;
        // With a rate of 1 no load fails for lack of an ad, so LoadAndShow can count on one. The
        // close delay and the countdown are not set here, and the tests lean on their defaults of
        // 3 s and 5 s.
        settings.FillRate = 1.0;
        settings.Creatives = {{"House", "ad", {0.1f, 0.2f, 0.3f, 1.0f}, {}}};
        settings.Reward = {"coins", 25};
        auto ads = std::make_unique<DesktopAdMediation>(settings);
        m_Ads = ads.get();
        AdMediation::Set(std::move(ads));
        m_Recorder = std::make_unique<AdRecorder>(*m_Ads);
        m_Ads->Initialize();
        Step();
        m_Recorder->Take();
    }
    ~DesktopAdMediationTest() override
    {
        // This body runs before the members are destroyed, so the layer and the input source are
        // let go while `m_World` still exists.
        AdMediation::Set(nullptr);
        Input::Reset();
    }

    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            m_World.Step(FrameTime);
    }
    /// Steps until `seconds` of unscaled time have passed since now.
    void Wait(double seconds) { Step(static_cast<int>(seconds / FrameTime + 0.5)); }
    // The wait equals the configured load latency, 60 frames. The ASSERT leaves just this helper
    // when it fails, not the calling test, which is why callers check the overlay for null
    // themselves. Callbacks from loading are dropped, so what is recorded next comes from the
    // show.
    void LoadAndShow(AdKind kind)
    {
        m_Ads->Load(kind, "unit");
        Wait(0.5);
        ASSERT_TRUE(m_Ads->IsReady(kind, "unit"));
        m_Recorder->Take();
        m_Ads->Show(kind, "unit");
    }
    /// Taps the middle of an object's rectangle through the input layer.
    void Tap(GameObject& object)
    {
        // Layout is brought up to date first, because the object may have been created or switched
        // on since the last frame and its rectangle would then be stale.
        EventSystem::Current()->UpdateLayout();
        const Rect rect = object.GetComponent<RectTransform>()->ScreenRect();
        const glm::vec2 at = rect.Center();
        m_Pointer->Push(InputEvent::Pointer(InputEvent::Type::PointerDown, InputEvent::MousePointer, at));
        Step();
        // Press and release go in separate frames, so a tap costs two frames of time, which the
        // timing checks below have to allow for.
        m_Pointer->Push(InputEvent::Pointer(InputEvent::Type::PointerUp, InputEvent::MousePointer, at));
        Step();
    }
    // Gives null both when no ad is up and when the overlay has no close button. A button that
    // exists but is still hidden is returned, so callers test ActiveInHierarchy as well.
    GameObject* CloseObject() const
    {
        AdOverlay* overlay = m_Ads->Overlay();
        return overlay && overlay->CloseButton() ? &overlay->CloseButton()->GetGameObject() : nullptr;
    }

    World m_World;
    QueuedPointer* m_Pointer = nullptr;
    DesktopAdMediation* m_Ads = nullptr;
    std::unique_ptr<AdRecorder> m_Recorder;
};
} // namespace

TEST_F(DesktopAdMediationTest, AnInterstitialPausesTheGameAndCanBeClosedAfterThreeSeconds)
{
    // A button of the game's own, under the ad.
    GameObject& gameUi = m_World.CreateGameObject("GameCanvas");
    gameUi.AddComponent<Canvas>();
    GameObject& gameButtonObject = m_World.CreateGameObject("Play", &gameUi.GetTransform());
    // Stretched over its whole parent, the button has its centre under the ad, so a tap there
    // shows which of the two receives it.
    gameButtonObject.AddComponent<RectTransform>().SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    gameButtonObject.AddComponent<Image>();
    int gameClicks = 0;
    gameButtonObject.AddComponent<Button>().OnClick().Add(
        Delegate<void()>::FromCallable([&gameClicks] { ++gameClicks; }));

    LoadAndShow(AdKind::Interstitial);
    AdOverlay* overlay = m_Ads->Overlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetGameObject().Name(), AdOverlay::ObjectName);
    EXPECT_EQ(m_World.Find(std::string(AdOverlay::ObjectName) + "/AdBackdrop/" + AdOverlay::RewardName),
              nullptr)
        << "an interstitial offers nothing";
    // The game is paused as soon as Show returns, before another frame has run. The ad's own
    // timing has to go on regardless, since the waits below count unscaled time.
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    Step();
    EXPECT_EQ(m_Recorder->Take(), Strings({"InterstitialDisplayed unit"}));

    // Before 3 s: no close control, and taps land on the ad, not on the game.
    ASSERT_NE(CloseObject(), nullptr);
    EXPECT_FALSE(CloseObject()->ActiveInHierarchy());
    // Closing this early must have no effect: the record below holds the click but no hidden
    // callback, and the same overlay is still up later.
    overlay->Close();
    Tap(gameButtonObject);
    Step();
    EXPECT_EQ(gameClicks, 0);
    EXPECT_EQ(m_Recorder->Take(), Strings({"InterstitialClicked unit"}));
    // One step, a two-frame tap and another step have passed, so these 300 frames make 304, about
    // 2.53 s. The next 60 make 364, about 3.03 s, just past the close delay.
    Wait(2.5);
    EXPECT_EQ(m_Ads->Overlay(), overlay) << "still up before 3 s";
    EXPECT_FALSE(CloseObject()->ActiveInHierarchy());

    Wait(0.5);
    ASSERT_TRUE(CloseObject()->ActiveInHierarchy());
    EXPECT_EQ(CloseObject()->Name(), AdOverlay::CloseButtonName);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    Tap(*CloseObject());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    // The time scale is already back after the tap, and this extra step gives the hidden callback
    // a frame in which to arrive. `overlay` must not be used from here on, as its object is gone.
    Step();
    EXPECT_EQ(m_Recorder->Take(), Strings({"InterstitialHidden unit"}));
    EXPECT_EQ(m_World.Find(AdOverlay::ObjectName), nullptr);
    EXPECT_FALSE(m_Ads->IsShowing());
    Tap(gameButtonObject);
    EXPECT_EQ(gameClicks, 1) << "the game takes input again";
}

TEST_F(DesktopAdMediationTest, ARewardedAdCountsDownFiveSecondsThenRewardsThenCloses)
{
    LoadAndShow(AdKind::Rewarded);
    AdOverlay* overlay = m_Ads->Overlay();
    ASSERT_NE(overlay, nullptr);
    // It says what it pays, and that it is not an interstitial.
    GameObject* offer =
        m_World.Find(std::string(AdOverlay::ObjectName) + "/AdBackdrop/" + AdOverlay::RewardName);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->GetComponent<TextLabel>()->Text(), "Watch to the end: +25 coins");
    EXPECT_EQ(m_World.Find(std::string(AdOverlay::ObjectName) + "/AdBackdrop/AdBadge")
                  ->GetComponent<TextLabel>()
                  ->Text(),
              "Rewarded ad");
    GameObject* countdown =
        m_World.Find(std::string(AdOverlay::ObjectName) + "/AdBackdrop/" + AdOverlay::CountdownName);
    ASSERT_NE(countdown, nullptr);
    const TextLabel* label = countdown->GetComponent<TextLabel>();
    // Read before any frame has run, so the label must be filled in by the show itself.
    EXPECT_EQ(label->Text(), "5");
    Step();
    EXPECT_EQ(m_Recorder->Take(), Strings({"RewardedDisplayed unit", "RewardedRevenuePaid unit"}));

    // The countdown rounds up to whole seconds. With the step above, 121 frames have passed, so
    // about 3.99 s are left and it reads 4. After 420 more about 0.49 s is left and it reads 1,
    // not 0.
    Wait(1.0);
    EXPECT_EQ(label->Text(), "4");
    Wait(3.5);
    EXPECT_EQ(label->Text(), "1");
    EXPECT_TRUE(m_Recorder->Heard.empty()) << "no reward before the countdown ends";
    EXPECT_FALSE(CloseObject()->ActiveInHierarchy());

    Wait(0.5);
    Step();
    // The reward comes from reaching the end of the countdown, not from closing: it is heard while
    // the ad is still up, and the hidden callback follows the tap on the close button.
    EXPECT_EQ(m_Recorder->Take(), Strings({"Reward unit coins 25"}));
    EXPECT_EQ(offer->GetComponent<TextLabel>()->Text(), "+25 coins earned");
    ASSERT_TRUE(CloseObject()->ActiveInHierarchy());
    Tap(*CloseObject());
    Step();
    EXPECT_EQ(m_Recorder->Take(), Strings({"RewardedHidden unit"}));
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

// Failures follow a fixed pattern rather than chance, so the exact sequence can be compared. At
// 0.25 the first of four loads is filled and the next three are not, then the pattern repeats.
TEST_F(DesktopAdMediationTest, TheFillRateSpreadsFailuresEvenly)
{
    struct Case
    {
        double FillRate;
        const char* Pattern; ///< per load: F filled, - no fill
    };
    const Case cases[] = {{1.0, "FFFF"}, {0.0, "----"}, {0.5, "F-F-F-"}, {0.25, "F---F---"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.FillRate);
        DesktopAdSettings settings;
        // Without latency a single step is enough to answer a load, whether it is filled or not.
        settings.LoadLatency = 0.0;
        settings.FillRate = c.FillRate;
        auto owned = std::make_unique<DesktopAdMediation>(settings);
        DesktopAdMediation& ads = *owned;
        // This replaces the fixture's layer, so `m_Ads` no longer refers to the current one and
        // the loop works through `ads`, taken before ownership moved.
        AdMediation::Set(std::move(owned));
        ads.Initialize();
        Step();
        std::string pattern;
        for (const char* p = c.Pattern; *p; ++p)
        {
            ads.LoadInterstitial("unit");
            Step();
            pattern += ads.IsInterstitialReady("unit") ? 'F' : '-';
            // A filled ad has to be used up before the next load, or readiness left over from this
            // one would count as another fill. Destroying the overlay's object takes the ad down
            // without waiting out the close delay, and the step lets the layer notice.
            if (ads.IsInterstitialReady("unit"))
            {
                ads.ShowInterstitial("unit");
                m_World.DestroyImmediate(ads.Overlay()->GetGameObject());
                Step();
            }
        }
        EXPECT_EQ(pattern, c.Pattern);
    }
}

TEST(DesktopAdSettings, ReadsServicesJsonAndNamesTheFieldAtFault)
{
    const nlohmann::json good = nlohmann::json::parse(
        R"({"loadLatency": 2, "fillRate": 0.75, "reward": {"label": "gems", "amount": 40},
            "creatives": [{"title": "T", "color": [1, 0, 0, 1]}]})");
    const DesktopAdSettings settings = DesktopAdSettings::FromJson(good, "Services.json");
    EXPECT_EQ(settings.LoadLatency, 2.0);
    EXPECT_EQ(settings.FillRate, 0.75);
    // The JSON names neither of these two fields, so they show that a missing field keeps its
    // default instead of becoming zero or an error.
    EXPECT_EQ(settings.InterstitialCloseDelay, 3.0);
    EXPECT_EQ(settings.RewardedCountdown, 5.0);
    ASSERT_EQ(settings.Creatives.size(), 1u);
    EXPECT_EQ(settings.Creatives[0].BackgroundColor, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(settings.Reward.Label, "gems");
    EXPECT_EQ(settings.Reward.Amount, 40);

    // The parsed text is just the inner object, yet the reported path starts at /desktopAds, as it
    // would in the whole document. Array entries are named by index, so a colour with two numbers
    // in the first creative is reported under creatives/0. The cases cover a value out of range,
    // wrong types, a wrong length and a negative amount.
    const std::pair<const char*, const char*> faults[] = {
        {R"({"fillRate": 1.5})", "/desktopAds/fillRate"},
        {R"({"loadLatency": "soon"})", "/desktopAds/loadLatency"},
        {R"({"creatives": [{"color": [1, 0]}]})", "/desktopAds/creatives/0/color"},
        {R"({"reward": {"amount": -5}})", "/desktopAds/reward/amount"},
        {R"({"reward": {"label": 3}})", "/desktopAds/reward/label"},
    };
    for (const auto& [text, where] : faults)
    {
        SCOPED_TRACE(text);
        try
        {
            DesktopAdSettings::FromJson(nlohmann::json::parse(text), "Services.json");
            // Reached when nothing was thrown. An exception of another type is not caught here and
            // fails the test by itself.
            ADD_FAILURE() << "accepted";
        }
        catch (const ContentError& e)
        {
            EXPECT_NE(std::string(e.what()).find(std::string("Services.json: ") + where), std::string::npos)
                << e.what();
        }
    }
}
