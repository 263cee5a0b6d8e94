/*
 * Runs consent, ads, attribution, analytics and the rating window from one component that survives
 * scene changes. Start settles whether consent must be asked; a stored answer, a button click or a
 * region outside the area then starts Initialization, which brings up the ad SDK and attribution a
 * few frames apart. The SDK's ready event registers the ad listeners and requests the first loads,
 * and the close and failure events request the next ones. CONSENT has to be set before
 * Initialization runs. Interstitials and the rating window keep clear of each other through
 * m_ShowInterstitialRoutine, IsShowingAd and IsRateWindowOpen.
 */
#include "services/MonetizationManager.h"
#include "audio/SoundData.h"
#include "engine/app/Application.h"
#include "engine/app/OpenURL.h"
#include "engine/app/Settings.h"
#include "engine/app/Startup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/WebClient.h"
#include "engine/prefs/Prefs.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/Attribution.h"
#include "engine/ui/Button.h"
#include "game/GameManager.h"
#include "game/LevelData.h"
#include "game/LevelManager.h"
#include "services/keys.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>

static const engine::Registrar<MonetizationManager> Registration("MonetizationManager");

namespace
{
// Stores 1 for declined and 2 for accepted; 0, the default on reading, means no answer yet and
// makes DecideConsent open the window.
constexpr std::string_view ConsentKey = "CONSENT";
constexpr std::string_view AbKey = "ab";
constexpr std::string_view RatedKey = "isAppRated";
constexpr std::string_view RegionPath = "/getconfig/pubvendors";
// Leaves out the opening quote but includes the closing quote and the colon, so a match ends where
// the value begins, blanks aside.
constexpr std::string_view RegionKey = "is_request_in_eea_or_unknown\":";
constexpr std::string_view StorePagePath = "/store/apps/details?id=";
constexpr int InterstitialShowDelayFrames = 10;
// The sixth failure in a row gives 2^6 = 64 seconds, and the seventh stays there instead of giving
// 128.
constexpr int MaxBackoffExponent = 6;
constexpr float RateCloseDelay = 0.5f;

// Each run asks the region again, as a fresh process would.
const engine::Startup::BeforeSceneLoad ResetAtStartup(&MonetizationManager::ResetForNewRun);

/// Seconds before the next load after `failures` consecutive failures: 2, 4, ... 64, then 64.
float BackoffSeconds(int failures)
{
    return static_cast<float>(std::exp2(std::min(MaxBackoffExponent, failures)));
}

/// Consent is required unless the reply says, right after the key, that the request is outside
/// the area: a missing key, nothing after it, or any other word counts as "required".
bool RegionRequiresConsent(std::string_view reply)
{
    // When the key is followed by " false}", the blank is dropped, the remainder "false}" passes
    // the prefix test and consent is not required; with " true}" the test fails and it is.
    const std::size_t at = reply.find(RegionKey);
    if (at == std::string_view::npos) return true;
    const std::size_t after = at + RegionKey.size();
    if (after >= reply.size()) return true;
    std::string_view rest = reply.substr(after);
    const std::size_t firstNonBlank = rest.find_first_not_of(" \t\r\n\f\v");
    if (firstNonBlank == std::string_view::npos) return true;
    rest = rest.substr(firstNonBlank);
    // Only the start is compared, because the rest of the reply, such as a comma or a closing
    // brace, still follows the word.
    return !rest.starts_with("false");
}

/// Removes then adds, so that running a registration twice leaves one listener.
template <class E, class D> void Listen(E& event, const D& listener)
{
    // The first registration has nothing to remove, so Remove has to accept a listener that is not
    // there. OnDestroy and DisconnectSdk lean on the same rule.
    event.Remove(listener);
    event.Add(listener);
}

void SetChildrenActive(engine::Button& button, bool active)
{
    // Switches the children and leaves the button itself alone, so a star that is not lit can
    // still be pressed.
    for (engine::Transform* child : button.GetTransform().Children())
        child->GetGameObject().SetActive(active);
}
} // namespace

void MonetizationManager::Reflect(engine::TypeBuilder<MonetizationManager>& type)
{
    // LoadInterstitial and LoadRewardedAd are also the names handed to Invoke for the delayed
    // retries, so a rename here has to be made there too. PopupOpen, PopupClose and
    // RateApplication lead to the variants that take text.
    type.Field("CONSENT", &MonetizationManager::CONSENT)
        .Field("FirstButton", &MonetizationManager::FirstButton)
        .Field("pressedFirstButton", &MonetizationManager::pressedFirstButton)
        .Field("Popup_GDPR", &MonetizationManager::Popup_GDPR)
        .Field("Accept", &MonetizationManager::Accept)
        .Field("Decline", &MonetizationManager::Decline)
        .Field("AdvertisingPrivacyPolicyButton", &MonetizationManager::AdvertisingPrivacyPolicyButton)
        .Field("AnalyticsPrivacyPolicyButton", &MonetizationManager::AnalyticsPrivacyPolicyButton)
        .Field("AdvertisingPrivacyPolicyUrl", &MonetizationManager::AdvertisingPrivacyPolicyUrl)
        .Field("AnalyticsPrivacyPolicyUrl", &MonetizationManager::AnalyticsPrivacyPolicyUrl)
        .Field("Popup_Rate", &MonetizationManager::Popup_Rate)
        .Field("Close_Popup_Rate", &MonetizationManager::Close_Popup_Rate)
        .Field("starButtons", &MonetizationManager::starButtons)
        .Field("m_RatePromptLevel", &MonetizationManager::m_RatePromptLevel)
        .Operation<&MonetizationManager::LoadInterstitial>("LoadInterstitial")
        .Operation<&MonetizationManager::LoadRewardedAd>("LoadRewardedAd")
        .Operation<&MonetizationManager::ShowInterstitial>("ShowInterstitial")
        .Operation<&MonetizationManager::ShowRewarded>("ShowRewarded")
        .Operation<&MonetizationManager::OnButtonPressShowInterstitialInitialization>(
            "OnButtonPressShowInterstitialInitialization")
        .Operation<&MonetizationManager::ABTestInitialization>("ABTestInitialization")
        .Operation<&MonetizationManager::PopupOpenByPath>("PopupOpen")
        .Operation<&MonetizationManager::PopupCloseByPath>("PopupClose")
        .Operation<&MonetizationManager::OpenUrl>("OpenUrl")
        .Operation<&MonetizationManager::RateInitialization>("RateInitialization")
        .Operation<&MonetizationManager::RateApplicationText>("RateApplication")
        .Operation<&MonetizationManager::AcceptRating>("AcceptRating");
}

MonetizationManager::MonetizationManager()
    : InterstitialUnitId(keys::ApplovinMax_android_InterstitialUnitId),
      RewardedUnitId(keys::ApplovinMax_android_RewardedUnitId)
{
    // The keys are read from the settings at start-up, after static initialisation.
    MaxSdkKey = keys::ApplovinMax_MaxSdkKey;
}

void MonetizationManager::Awake()
{
    engine::World& world = GetWorld();
    world.DontDestroyOnLoad(GetGameObject());
    std::vector<MonetizationManager*> all;
    world.FindObjectsOfType<MonetizationManager>(all, true);
    // The search counts this object too, so 1 means it is alone. A later copy destroys itself and
    // leaves s_Instance pointing at the first manager.
    if (all.size() > 1)
    {
        world.Destroy(GetGameObject());
        return;
    }
    s_Instance = this;
}

void MonetizationManager::Start()
{
    // A copy turned away in Awake never became s_Instance, so it neither follows the levels nor
    // asks for consent a second time.
    if (s_Instance.Get() != this) return;
    // Found, not made: the rating prompt follows the game's levels only where there are some.
    if (LevelManager* levels = GetWorld().FindObjectOfType<LevelManager>())
    {
        // Kept so that OnDestroy can unsubscribe from the same object without a new search, and
        // can skip it if it has gone.
        m_Levels = levels;
        levels->OnLevelCompleted().Add({this, &MonetizationManager::OnLevelCompleted});
    }
    GDPRInitialization();
}

void MonetizationManager::OnDestroy()
{
    // The delegates refer to this object, so they must not stay behind on a level manager, button
    // or SDK that outlives it. Buttons that were never listened to need no special case.
    if (LevelManager* levels = m_Levels.Get())
        levels->OnLevelCompleted().Remove({this, &MonetizationManager::OnLevelCompleted});
    if (engine::Button* button = Accept.Get())
        button->OnClick().Remove({this, &MonetizationManager::OnAcceptClicked});
    if (engine::Button* button = Decline.Get())
        button->OnClick().Remove({this, &MonetizationManager::OnDeclineClicked});
    if (engine::Button* button = AdvertisingPrivacyPolicyButton.Get())
        button->OnClick().Remove({this, &MonetizationManager::OnAdvertisingPrivacyPolicyClicked});
    if (engine::Button* button = AnalyticsPrivacyPolicyButton.Get())
        button->OnClick().Remove({this, &MonetizationManager::OnAnalyticsPrivacyPolicyClicked});
    if (engine::Button* button = FirstButton.Get())
        button->OnClick().Remove({this, &MonetizationManager::OnFirstButtonClicked});
    if (engine::Button* button = Close_Popup_Rate.Get())
        button->OnClick().Remove({this, &MonetizationManager::OnCloseRateClicked});
    DisconnectSdk();
}

// ---- Start-up ---------------------------------------------------------------------------------

engine::Routine MonetizationManager::Initialization()
{
    engine::Log::Debug("INITIALIZATION");
    // Stored before the first wait, so the answer is kept even if the run ends before the SDK is
    // up. The next run's DecideConsent reads this number back.
    engine::Prefs::SetInt(ConsentKey, CONSENT ? 2 : 1);
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    ApplovinInititalization();
    co_await engine::NextFrame{};
    TenjinConnect();
    co_await engine::NextFrame{};
    // The readiness check follows ten frames later, fourteen after this routine began. If no ad
    // has loaded by then the request is dropped, and OnInterstitialLoadedEvent makes a new one as
    // long as pressedFirstButton is still true.
    ShowInterstitial();
}

void MonetizationManager::StartInitialization()
{
    StartCoroutine(Initialization());
}

void MonetizationManager::ApplovinInititalization()
{
    engine::AdMediation& sdk = engine::AdMediation::Current();
    // Attached before Initialize, so the ready event is caught even if it is raised inside that
    // call.
    Listen(sdk.OnSdkInitializedEvent(), engine::Delegate<void(const engine::SdkConfiguration&)>(
                                            this, &MonetizationManager::OnSdkInitializedEvent));
    m_ListensToSdk = true;
    sdk.SetSdkKey(MaxSdkKey);
    sdk.Initialize();
}

void MonetizationManager::OnSdkInitializedEvent(const engine::SdkConfiguration&)
{
    engine::AdMediation& sdk = engine::AdMediation::Current();
    // Consent flags go in only once the SDK is up.
    sdk.SetDoNotSell(true);
    // Follows the player's answer, unlike the do-not-sell flag, which is set to true in either
    // case.
    sdk.SetHasUserConsent(CONSENT);
    engine::Log::Debug("MAX SDK Initialized");
    // The loads start after the consent flags are in place, so the first ad requests are already
    // made under the player's answer.
    InitializeInterstitialAds();
    InitializeRewardedAds();
}

void MonetizationManager::TenjinConnect()
{
    engine::Attribution& attribution = engine::Attribution::GetInstance(keys::Tenjin_API_KEY);
    attribution.SetAppStoreType(engine::AppStoreType::GooglePlay);
    attribution.Connect();
}

void MonetizationManager::DisconnectSdk()
{
    // A manager that never reached ApplovinInititalization, such as a copy or one destroyed while
    // the consent window was open, leaves the SDK untouched. Clearing the flag turns a repeated
    // call into a no-op.
    if (!m_ListensToSdk) return;
    m_ListensToSdk = false;
    using M = MonetizationManager;
    engine::AdMediation& sdk = engine::AdMediation::Current();
    // Mirrors the registrations in ApplovinInititalization, InitializeInterstitialAds and
    // InitializeRewardedAds: an event added there needs its Remove here. If the SDK never reported
    // ready, the ad listeners were not added and their removals find nothing.
    sdk.OnSdkInitializedEvent().Remove({this, &M::OnSdkInitializedEvent});
    sdk.OnInterstitialLoadedEvent().Remove({this, &M::OnInterstitialLoadedEvent});
    sdk.OnInterstitialLoadFailedEvent().Remove({this, &M::OnInterstitialLoadFailedEvent});
    sdk.OnInterstitialDisplayedEvent().Remove({this, &M::OnInterstitialDisplayedEvent});
    sdk.OnInterstitialClickedEvent().Remove({this, &M::OnInterstitialClickedEvent});
    sdk.OnInterstitialHiddenEvent().Remove({this, &M::OnInterstitialHiddenEvent});
    sdk.OnInterstitialAdFailedToDisplayEvent().Remove({this, &M::OnInterstitialAdFailedToDisplayEvent});
    sdk.OnRewardedAdLoadedEvent().Remove({this, &M::OnRewardedAdLoadedEvent});
    sdk.OnRewardedAdLoadFailedEvent().Remove({this, &M::OnRewardedAdLoadFailedEvent});
    sdk.OnRewardedAdDisplayedEvent().Remove({this, &M::OnRewardedAdDisplayedEvent});
    sdk.OnRewardedAdClickedEvent().Remove({this, &M::OnRewardedAdClickedEvent});
    sdk.OnRewardedAdRevenuePaidEvent().Remove({this, &M::OnRewardedAdRevenuePaidEvent});
    sdk.OnRewardedAdHiddenEvent().Remove({this, &M::OnRewardedAdHiddenEvent});
    sdk.OnRewardedAdFailedToDisplayEvent().Remove({this, &M::OnRewardedAdFailedToDisplayEvent});
    sdk.OnRewardedAdReceivedRewardEvent().Remove({this, &M::OnRewardedAdReceivedRewardEvent});
}

// ---- Interstitial ads -------------------------------------------------------------------------

void MonetizationManager::InitializeInterstitialAds()
{
    using M = MonetizationManager;
    engine::AdMediation& sdk = engine::AdMediation::Current();
    // The listeners go on before the load at the end, so the outcome of the very first load is
    // already heard. Listen keeps them single if the SDK reports ready twice.
    Listen(sdk.OnInterstitialLoadedEvent(), engine::Delegate<void(std::string_view, const engine::AdInfo&)>(
                                                this, &M::OnInterstitialLoadedEvent));
    Listen(sdk.OnInterstitialLoadFailedEvent(),
           engine::Delegate<void(std::string_view, const engine::AdErrorInfo&)>(
               this, &M::OnInterstitialLoadFailedEvent));
    Listen(sdk.OnInterstitialDisplayedEvent(),
           engine::Delegate<void(std::string_view, const engine::AdInfo&)>(this,
                                                                           &M::OnInterstitialDisplayedEvent));
    Listen(sdk.OnInterstitialClickedEvent(), engine::Delegate<void(std::string_view, const engine::AdInfo&)>(
                                                 this, &M::OnInterstitialClickedEvent));
    Listen(sdk.OnInterstitialHiddenEvent(), engine::Delegate<void(std::string_view, const engine::AdInfo&)>(
                                                this, &M::OnInterstitialHiddenEvent));
    Listen(sdk.OnInterstitialAdFailedToDisplayEvent(),
           engine::Delegate<void(std::string_view, const engine::AdErrorInfo&, const engine::AdInfo&)>(
               this, &M::OnInterstitialAdFailedToDisplayEvent));
    LoadInterstitial();
}

void MonetizationManager::LoadInterstitial()
{
    engine::AdMediation::Current().LoadInterstitial(InterstitialUnitId);
}

void MonetizationManager::OnInterstitialLoadedEvent(std::string_view, const engine::AdInfo&)
{
    // The first ad of the run is shown as soon as it is there.
    if (pressedFirstButton)
    {
        // True in pressedFirstButton means the run's first ad is still owed; it turns false once
        // that ad has been requested, here or by the first button. ShowInterstitial only starts
        // the ten-frame wait, so nothing is displayed inside this callback.
        ShowInterstitial();
        pressedFirstButton = false;
    }
    // A successful load ends the streak, so the next failure starts again at 2 seconds.
    retryAttemptInterstitial = 0;
}

void MonetizationManager::OnInterstitialLoadFailedEvent(std::string_view, const engine::AdErrorInfo&)
{
    // Counted before the delay is worked out: the first failure passes 1 and waits 2 seconds, the
    // third passes 3 and waits 8.
    ++retryAttemptInterstitial;
    Invoke("LoadInterstitial", BackoffSeconds(retryAttemptInterstitial));
}

void MonetizationManager::OnInterstitialDisplayedEvent(std::string_view, const engine::AdInfo&) {}

void MonetizationManager::OnInterstitialAdFailedToDisplayEvent(std::string_view, const engine::AdErrorInfo&,
                                                               const engine::AdInfo&)
{
    // Asks for another ad at once and leaves the retry counter alone; the growing delay applies to
    // failed loads only.
    LoadInterstitial();
}

void MonetizationManager::OnInterstitialClickedEvent(std::string_view, const engine::AdInfo&) {}

void MonetizationManager::OnInterstitialHiddenEvent(std::string_view, const engine::AdInfo&)
{
    // The replacement is requested as soon as the ad closes, which is how one is kept in stock for
    // the next request.
    LoadInterstitial();
}

void MonetizationManager::ShowInterstitial()
{
    // Restarting the wait merges close requests: asked at frame 0 and again at frame 4, readiness
    // is checked once, at frame 14.
    if (m_ShowInterstitialRoutine)
    {
        StopCoroutine(m_ShowInterstitialRoutine);
        m_ShowInterstitialRoutine = {};
    }
    m_ShowInterstitialRoutine = StartCoroutine(ShowInterstitialWithDelay());
}

engine::Routine MonetizationManager::ShowInterstitialWithDelay()
{
    for (int frame = 0; frame < InterstitialShowDelayFrames; ++frame)
        co_await engine::NextFrame{};
    engine::Log::Debug("ShowInterstitial");
    engine::AdMediation& sdk = engine::AdMediation::Current();
    // An ad never covers the rating window: that request is dropped, as one without an ad is.
    if (sdk.IsInterstitialReady(InterstitialUnitId) && !IsRateWindowOpen())
    {
        engine::Log::Debug("Showing");
        ReportEvent("InterstitialReady");
        sdk.ShowInterstitial(InterstitialUnitId);
    }
    // Cleared after the show call with no wait in between, so RatePromptFits cannot run while the
    // request is gone but the ad not yet asked for. An empty handle also tells the next
    // ShowInterstitial that there is nothing to stop.
    m_ShowInterstitialRoutine = {};
}

void MonetizationManager::OnButtonPressShowInterstitialInitialization()
{
    engine::Button* button = FirstButton.Get();
    if (!button) return;
    Listen(button->OnClick(), engine::Delegate<void()>(this, &MonetizationManager::OnFirstButtonClicked));
}

void MonetizationManager::OnFirstButtonClicked()
{
    // Only the first click can pass, and not even that one if a loaded ad has already used up the
    // first request in OnInterstitialLoadedEvent.
    if (!pressedFirstButton) return;
    ShowInterstitial();
    pressedFirstButton = false;
}

// ---- Rewarded ads -----------------------------------------------------------------------------

void MonetizationManager::InitializeRewardedAds()
{
    using M = MonetizationManager;
    using Plain = engine::Delegate<void(std::string_view, const engine::AdInfo&)>;
    engine::AdMediation& sdk = engine::AdMediation::Current();
    // As with interstitials, the listeners have to be in place before LoadRewardedAd at the end.
    Listen(sdk.OnRewardedAdLoadedEvent(), Plain(this, &M::OnRewardedAdLoadedEvent));
    Listen(sdk.OnRewardedAdLoadFailedEvent(),
           engine::Delegate<void(std::string_view, const engine::AdErrorInfo&)>(
               this, &M::OnRewardedAdLoadFailedEvent));
    Listen(sdk.OnRewardedAdDisplayedEvent(), Plain(this, &M::OnRewardedAdDisplayedEvent));
    Listen(sdk.OnRewardedAdClickedEvent(), Plain(this, &M::OnRewardedAdClickedEvent));
    Listen(sdk.OnRewardedAdRevenuePaidEvent(), Plain(this, &M::OnRewardedAdRevenuePaidEvent));
    Listen(sdk.OnRewardedAdHiddenEvent(), Plain(this, &M::OnRewardedAdHiddenEvent));
    Listen(sdk.OnRewardedAdFailedToDisplayEvent(),
           engine::Delegate<void(std::string_view, const engine::AdErrorInfo&, const engine::AdInfo&)>(
               this, &M::OnRewardedAdFailedToDisplayEvent));
    Listen(sdk.OnRewardedAdReceivedRewardEvent(),
           engine::Delegate<void(std::string_view, const engine::AdReward&, const engine::AdInfo&)>(
               this, &M::OnRewardedAdReceivedRewardEvent));
    LoadRewardedAd();
}

void MonetizationManager::LoadRewardedAd()
{
    engine::AdMediation::Current().LoadRewardedAd(RewardedUnitId);
}

void MonetizationManager::OnRewardedAdLoadedEvent(std::string_view, const engine::AdInfo&)
{
    engine::Log::Debug("Rewarded ready");
    m_OnRewardLoaded.Invoke();
    retryAttemptRewarded = 0;
}

void MonetizationManager::OnRewardedAdLoadFailedEvent(std::string_view, const engine::AdErrorInfo&)
{
    // Counted apart from the interstitials, so trouble with one kind of ad does not lengthen the
    // delay of the other.
    ++retryAttemptRewarded;
    Invoke("LoadRewardedAd", BackoffSeconds(retryAttemptRewarded));
}

void MonetizationManager::OnRewardedAdDisplayedEvent(std::string_view, const engine::AdInfo&) {}

void MonetizationManager::OnRewardedAdFailedToDisplayEvent(std::string_view, const engine::AdErrorInfo&,
                                                           const engine::AdInfo&)
{
    LoadRewardedAd();
}

void MonetizationManager::OnRewardedAdClickedEvent(std::string_view, const engine::AdInfo&) {}

void MonetizationManager::OnRewardedAdHiddenEvent(std::string_view, const engine::AdInfo&)
{
    // Raised on each close, whether or not a reward was granted, so a listener that has already
    // received true must not take this false as withdrawing it.
    m_OnRewardFinish.Invoke(false);
    LoadRewardedAd();
}

void MonetizationManager::OnRewardedAdReceivedRewardEvent(std::string_view, const engine::AdReward&,
                                                          const engine::AdInfo&)
{
    m_OnRewardFinish.Invoke(true);
}

void MonetizationManager::OnRewardedAdRevenuePaidEvent(std::string_view, const engine::AdInfo&) {}

bool MonetizationManager::IsRewardedReady() const
{
    return engine::AdMediation::Current().IsRewardedAdReady(RewardedUnitId);
}

void MonetizationManager::ShowRewarded()
{
    try
    {
        engine::AdMediation& sdk = engine::AdMediation::Current();
        if (sdk.IsRewardedAdReady(RewardedUnitId)) sdk.ShowRewardedAd(RewardedUnitId);
    }
    catch (const std::exception&)
    {
        // The player simply gets no ad; the button stays as it was.
    }
}

// ---- Analytics --------------------------------------------------------------------------------

void MonetizationManager::ReportEvent(std::string_view message)
{
    engine::Analytics::SharedInstance().ReportEvent(message);
}

void MonetizationManager::ABTestInitialization()
{
    // 0 stands for "no group drawn yet". The 1 or 2 stored below makes later starts return here,
    // so an install stays in its group.
    if (engine::Prefs::GetInt(AbKey, 0) != 0) return;
    const int draw = engine::Random::Range(0, 100);
    // With a share of 50, a draw of 49 lands in group 1 and a draw of 50 in group 2.
    const int group = draw < AbGroupOneShare ? 1 : 2;
    engine::Prefs::SetInt(AbKey, group);
    const std::string name = "ab " + std::to_string(group);
    // The group is already stored at this point, so without a live manager it is kept and the
    // event is simply not sent.
    if (MonetizationManager* manager = Instance()) manager->ReportEvent(name);
    engine::Log::Debug(name);
}

// ---- Consent ----------------------------------------------------------------------------------

std::string MonetizationManager::EU_QUERY_URL()
{
    const nlohmann::json& settings = engine::Settings::Get("Services");
    std::string host;
    // Each level is checked before it is indexed, because operator[] on a const json object
    // requires the key to exist. A missing or wrongly typed setting leaves host empty instead of
    // throwing.
    if (settings.is_object() && settings.contains("region") && settings["region"].is_object() &&
        settings["region"].contains("host") && settings["region"]["host"].is_string())
        host = settings["region"]["host"].get<std::string>();
    return "http://" + host + std::string(RegionPath);
}

bool MonetizationManager::isGDPR()
{
    // The optional tells "not asked yet" from a verdict of false, so both verdicts are cached. Get
    // holds up the caller until the reply is in; GDPRInitialization avoids that by filling the
    // cache through Send.
    if (!isGDPRCountry) isGDPRCountry = RegionVerdict(engine::WebClient().Get(EU_QUERY_URL()));
    return *isGDPRCountry;
}

bool MonetizationManager::RegionVerdict(const engine::WebResponse& response)
{
    try
    {
        if (response.Succeeded()) return RegionRequiresConsent(response.Body);
        // No success and yet no transport error means the server did answer, so the HTTP status is
        // the useful thing to log.
        if (response.Error == engine::WebError::None)
            engine::Log::Debug("Consent region query failed: HTTP status " + std::to_string(response.Status));
        else
            engine::Log::Debug("Consent region query failed: " +
                               std::string(engine::WebErrorName(response.Error)));
    }
    catch (const std::exception& e)
    {
        engine::Log::Debug(std::string("Consent region query failed: ") + e.what());
    }
    // Reached by an error status, a transport error and an exception alike, so a failed query
    // leads to the question and not past it.
    return true;
}

void MonetizationManager::GDPRInitialization()
{
    // Already known if isGDPR was called earlier in this run, or if a previous manager asked; no
    // new request is sent then.
    if (isGDPRCountry)
        DecideConsent();
    else
    {
        // A browser answers on a later frame; every other transport has answered already, and the
        // decision is taken in this very call.
        engine::WebRequest query = engine::WebClient().Send(EU_QUERY_URL());
        if (query.IsDone())
        {
            // Filled before DecideConsent, whose call to isGDPR would otherwise send a second,
            // blocking query.
            isGDPRCountry = RegionVerdict(query.Response());
            DecideConsent();
        }
        else
            StartCoroutine(DecideConsentOnReply(std::move(query)));
    }
    // Runs on each path, also while the reply is outstanding, so the buttons are connected by the
    // time DecideConsentOnReply may open the window.
    ListenToConsentButtons();
}

engine::Routine MonetizationManager::DecideConsentOnReply(engine::WebRequest query)
{
    // The lambda refers to the query parameter, which lives in the coroutine's frame and so lasts
    // through the wait. Taken by reference, the request would be gone once GDPRInitialization had
    // returned.
    co_await engine::WaitUntil{[&query] { return query.IsDone(); }};
    // A call to isGDPR during the wait may have filled the cache already; that answer then stands.
    if (!isGDPRCountry) isGDPRCountry = RegionVerdict(query.Response());
    DecideConsent();
}

void MonetizationManager::DecideConsent()
{
    try
    {
        // Outside the area neither the stored answer nor the window is consulted, and CONSENT
        // keeps the value it already has.
        if (!isGDPR())
            StartInitialization();
        else
        {
            // 1 and 2 are what Initialization writes. With anything else the services stay down
            // until OnAcceptClicked or OnDeclineClicked starts them.
            switch (engine::Prefs::GetInt(ConsentKey, 0))
            {
            case 1:
                CONSENT = false;
                StartInitialization();
                break;
            case 2:
                CONSENT = true;
                StartInitialization();
                break;
            default:
                PopupOpen(Popup_GDPR.Get());
                break;
            }
        }
    }
    catch (const std::exception& e)
    {
        // The exception ends here, so GDPRInitialization still goes on to connect the consent
        // buttons.
        engine::Log::Debug(std::string("Consent decision failed: ") + e.what());
    }
}

void MonetizationManager::ListenToConsentButtons()
{
    using M = MonetizationManager;
    if (engine::Button* button = Accept.Get())
        Listen(button->OnClick(), engine::Delegate<void()>(this, &M::OnAcceptClicked));
    if (engine::Button* button = Decline.Get())
        Listen(button->OnClick(), engine::Delegate<void()>(this, &M::OnDeclineClicked));
    if (engine::Button* button = AdvertisingPrivacyPolicyButton.Get())
        Listen(button->OnClick(), engine::Delegate<void()>(this, &M::OnAdvertisingPrivacyPolicyClicked));
    if (engine::Button* button = AnalyticsPrivacyPolicyButton.Get())
        Listen(button->OnClick(), engine::Delegate<void()>(this, &M::OnAnalyticsPrivacyPolicyClicked));
}

void MonetizationManager::OnAcceptClicked()
{
    // Set before StartInitialization, because that routine stores CONSENT first and the SDK's
    // ready event passes it on later.
    CONSENT = true;
    StartInitialization();
    PopupClose(Popup_GDPR.Get());
}

void MonetizationManager::OnDeclineClicked()
{
    // Declining starts the services as well; what changes is the flag handed to the SDK and the
    // stored 1, which keeps the question from coming back next run.
    CONSENT = false;
    StartInitialization();
    PopupClose(Popup_GDPR.Get());
}

void MonetizationManager::OnAdvertisingPrivacyPolicyClicked()
{
    OpenUrl(AdvertisingPrivacyPolicyUrl);
}

void MonetizationManager::OnAnalyticsPrivacyPolicyClicked()
{
    OpenUrl(AnalyticsPrivacyPolicyUrl);
}

void MonetizationManager::PopupOpen(engine::GameObject* Window)
{
    // Ignoring null lets callers hand in an unassigned window or a failed path lookup without a
    // check of their own.
    if (Window) Window->SetActive(true);
}

void MonetizationManager::PopupClose(engine::GameObject* Window)
{
    if (Window) Window->SetActive(false);
}

void MonetizationManager::PopupOpenByPath(std::string_view path)
{
    // The path is looked up from this object's own transform. If nothing matches, null goes to
    // PopupOpen and the call has no effect.
    engine::Transform* found = GetTransform().Find(path);
    PopupOpen(found ? &found->GetGameObject() : nullptr);
}

void MonetizationManager::PopupCloseByPath(std::string_view path)
{
    engine::Transform* found = GetTransform().Find(path);
    PopupClose(found ? &found->GetGameObject() : nullptr);
}

void MonetizationManager::OpenUrl(std::string_view url)
{
    engine::OpenURL::Open(url);
}

// ---- Rating -----------------------------------------------------------------------------------

std::string MonetizationManager::StorePageLink()
{
    return "https://" + engine::Application::StoreHost() + std::string(StorePagePath) +
           engine::Application::Identifier();
}

void MonetizationManager::RateInitialization()
{
    link = StorePageLink();
    // Anything but 1 counts as not rated. For a player who has rated, SetActive below receives
    // false, so a window that was left visible is hidden too.
    const bool rated = engine::Prefs::GetInt(RatedKey, 0) == 1;
    // A player who has rated is not asked again.
    if (engine::GameObject* window = Popup_Rate.Get()) window->SetActive(!rated);
    engine::Log::Debug(std::string("isAppRated ") + (rated ? "True" : "False"));
    if (engine::Button* button = Close_Popup_Rate.Get())
        Listen(button->OnClick(), engine::Delegate<void()>(this, &MonetizationManager::OnCloseRateClicked));
}

bool MonetizationManager::IsConsentWindowOpen() const
{
    return Popup_GDPR && Popup_GDPR->ActiveInHierarchy();
}

bool MonetizationManager::IsRateWindowOpen() const
{
    // ActiveInHierarchy needs the parents to be active as well, so a window under a hidden parent
    // does not hold back interstitials. An unassigned window counts as closed.
    return Popup_Rate && Popup_Rate->ActiveInHierarchy();
}

bool MonetizationManager::IsShowingAd() const
{
    return engine::AdMediation::Current().IsShowing();
}

void MonetizationManager::OnCloseRateClicked()
{
    if (engine::GameObject* window = Popup_Rate.Get()) window->SetActive(false);
}

void MonetizationManager::RateApplication(int rate)
{
    // With five stars and a rate of 3, indices 0 to 2 light up and 3 and 4 go dark. A rate of 0 or
    // less darkens them all, and one above the count lights them all.
    const int count = static_cast<int>(starButtons.size());
    for (int i = 0; i < count; ++i)
        if (engine::Button* star = starButtons[static_cast<std::size_t>(i)].Get())
            SetChildrenActive(*star, i < rate);
    // Without an AudioSource on this object the sound is left out and the rating still goes ahead.
    if (engine::AudioSource* source = GetComponent<engine::AudioSource>())
        GameManager::PlaySound(&SoundData::StarSounds, source);
    AcceptRating();
}

void MonetizationManager::RateApplicationText(std::string_view rate)
{
    int value = 0;
    // The whole text has to be a number: "4" gives 4, while "4 ", "+4", an empty text or a value
    // too large for int is refused with a warning. A negative number such as "-1" does parse and
    // is passed on.
    const auto [end, error] = std::from_chars(rate.data(), rate.data() + rate.size(), value);
    if (error != std::errc() || end != rate.data() + rate.size())
    {
        engine::Log::Warning("RateApplication: '" + std::string(rate) + "' is not a star number");
        return;
    }
    RateApplication(value);
}

void MonetizationManager::AcceptRating()
{
    StartCoroutine(RateMarket());
}

engine::Routine MonetizationManager::RateMarket()
{
    // Covers a star chosen before RateInitialization has built the link.
    if (link.empty()) link = StorePageLink();
    OpenUrl(link);
    // Written as soon as the page has been opened, before the wait, so it records the visit even
    // if the application is closed at the store. From then on RateInitialization keeps the window
    // hidden.
    engine::Prefs::SetInt(RatedKey, 1);
    engine::Log::Debug(link);
    co_await engine::WaitSeconds{RateCloseDelay};
    // Resolved after the wait, since the window may have been destroyed in the meantime.
    if (engine::GameObject* window = Popup_Rate.Get()) window->SetActive(false);
}

void MonetizationManager::OnLevelCompleted(const LevelData& level)
{
    // With the default of 3, only the pass of the level whose Index() is 3 gets through; zero or a
    // negative setting turns the prompt off.
    if (m_RatePromptLevel <= 0 || level.Index() != m_RatePromptLevel || m_RatePromptShown) return;
    // Set when the wait begins, not when the window appears, so passing the level again meanwhile
    // does not start a second routine.
    m_RatePromptShown = true;
    StartCoroutine(RatePromptAfterAd());
}

engine::Routine MonetizationManager::RatePromptAfterAd()
{
    // The pass that asks for the rating also asks for an interstitial, in the same step: the
    // window waits for that request to come to nothing or for its ad to close, so the two never
    // share the screen. It comes up over the start menu, never over a run the player has
    // already started (then it waits for the next menu, and for that menu's ad).
    co_await engine::NextFrame{};
    // The prompt must fit at two checks a frame apart. If it fits at frame 20 but an interstitial
    // is requested before the check at frame 21, the loop goes back to waiting.
    for (;;)
    {
        co_await engine::WaitUntil{[this] { return RatePromptFits(); }};
        // A whole frame without the ad first, and still in the menu after it.
        co_await engine::NextFrame{};
        if (RatePromptFits()) break;
    }
    // The stored rating is checked in there, so for a player who has already rated the wait ends
    // without a window.
    RateInitialization();
}

bool MonetizationManager::RatePromptFits() const
{
    const GameManager* game = GameManager::Instance();
    // With no GameManager there is no run to interrupt, so its absence counts as being in the
    // menu.
    const bool menu = !game || game->Stage() == GameManager::GameStage::Menu;
    // The handle covers the ten frames before an ad and IsShowingAd the time it is up; with only
    // one of them the window could open during the other phase.
    return menu && !m_ShowInterstitialRoutine && !IsShowingAd();
}
