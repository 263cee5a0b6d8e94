#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/net/WebRequest.h"
#include "engine/reflect/Reflect.h"
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{
class Button;
class GameObject;
struct AdErrorInfo;
struct AdInfo;
struct AdReward;
struct SdkConfiguration;
} // namespace engine
class LevelData;
class LevelManager;

/// The game's services in one long-lived component: the consent question, the ad-mediation SDK
/// with one interstitial and one rewarded ad kept loaded, install attribution, named analytics
/// events, and the rate-the-game window. The service templates create it a few frames after the
/// first level is on screen; until then `Instance` is empty and callers skip it.
class MonetizationManager : public engine::Behaviour
{
public:
    /// The ad-mediation SDK key, copied from `keys` when the manager is created.
    static inline std::string MaxSdkKey;

    MonetizationManager();

    /// The live manager, or null before the service templates have created it.
    static MonetizationManager* Instance() { return s_Instance.Get(); }

    // Advertising, attribution and analytics.

    /// Asks for an interstitial in ten frames; a newer request replaces a pending one, and a
    /// request that finds no ad loaded then is dropped.
    void ShowInterstitial();
    /// Sends the analytics event `message`, without parameters.
    void ReportEvent(std::string_view message);
    bool IsRewardedReady() const;
    /// Shows the rewarded ad if one is loaded; otherwise does nothing and raises nothing.
    void ShowRewarded();
    /// True when the rewarded ad grants its reward, false when it is closed: a fully watched ad
    /// raises both, in the order the SDK delivers them.
    engine::Event<bool>& OnRewardFinish() { return m_OnRewardFinish; }
    /// A rewarded ad has finished loading.
    engine::Event<>& OnRewardLoaded() { return m_OnRewardLoaded; }

    /// Installs a click listener on `FirstButton` that requests the first interstitial.
    void OnButtonPressShowInterstitialInitialization();
    /// Puts a fresh install into A/B group 1 or 2 ("ab") and reports it; later calls do nothing.
    void ABTestInitialization();
    /// Share of installs, in percent, that ABTestInitialization puts into group 1.
    static constexpr int AbGroupOneShare = 50;

    // Consent.

    /// Whether the player must be asked for consent: queried once per run (blocking), then cached.
    /// Every failure of the query counts as "must ask".
    static bool isGDPR();
    /// The consent endpoint: plain HTTP, the region host of the services settings.
    static std::string EU_QUERY_URL();
    /// Starts initialisation, or shows the consent window and waits for the answer, once the
    /// region query has its reply (at once, except in a browser, where it comes a few frames later).
    void GDPRInitialization();
    void PopupOpen(engine::GameObject* Window);
    void PopupClose(engine::GameObject* Window);
    /// Opens the address in the browser or store application.
    void OpenUrl(std::string_view url);
    /// The consent question is on screen, waiting for its answer.
    bool IsConsentWindowOpen() const;
    /// A full-screen ad is up (it closes only by its own control).
    bool IsShowingAd() const;
    /// Forgets the cached region answer, as a new run of the application would.
    static void ResetForNewRun() { isGDPRCountry.reset(); }

    // Rating.

    /// Builds the store link and shows the rating window, unless the player has rated already.
    /// Must run before the stars are used.
    void RateInitialization();
    /// The star numbered `rate` (1 = the first) was chosen: lights that many, sends the player
    /// to the store page whatever the number.
    void RateApplication(int rate);
    void AcceptRating();
    bool IsRateWindowOpen() const;
    /// What the rating window's close button does.
    void CloseRateWindow() { OnCloseRateClicked(); }
    /// Opens the store page, remembers the rating, and closes the window half a second later.
    engine::Routine RateMarket();
    /// The store page of this application: the store's fixed prefix and the application id.
    static std::string StorePageLink();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<MonetizationManager>& type);

private:
    engine::Routine Initialization();
    /// The failure or the region's verdict, logged once; every failure means "must ask".
    static bool RegionVerdict(const engine::WebResponse& response);
    engine::Routine DecideConsentOnReply(engine::WebRequest query);
    void DecideConsent();
    void ListenToConsentButtons();
    void ApplovinInititalization();
    void OnSdkInitializedEvent(const engine::SdkConfiguration& configuration);
    void TenjinConnect();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void LoadInterstitial();
    void LoadRewardedAd();
    engine::Routine ShowInterstitialWithDelay();
    void StartInitialization();

    void OnInterstitialLoadedEvent(std::string_view adUnitId, const engine::AdInfo& adInfo);
    void OnInterstitialLoadFailedEvent(std::string_view adUnitId, const engine::AdErrorInfo& errorInfo);
    void OnInterstitialDisplayedEvent(std::string_view adUnitId, const engine::AdInfo& adInfo);
    void OnInterstitialAdFailedToDisplayEvent(std::string_view adUnitId, const engine::AdErrorInfo& errorInfo,
                                              const engine::AdInfo& adInfo);
    void OnInterstitialClickedEvent(std::string_view adUnitId, const engine::AdInfo& adInfo);
    void OnInterstitialHiddenEvent(std::string_view adUnitId, const engine::AdInfo& adInfo);
    void OnRewardedAdLoadedEvent(std::string_view adUnitId, const engine::AdInfo& adInfo);
    void OnRewardedAdLoadFailedEvent(std::string_view adUnitId, const engine::AdErrorInfo& errorInfo);
    void OnRewardedAdDisplayedEvent(std::string_view adUnitId, const engine::AdInfo& adInfo);
    void OnRewardedAdFailedToDisplayEvent(std::string_view adUnitId, const engine::AdErrorInfo& errorInfo,
                                          const engine::AdInfo& adInfo);
    void OnRewardedAdClickedEvent(std::string_view adUnitId, const engine::AdInfo& adInfo);
    void OnRewardedAdHiddenEvent(std::string_view adUnitId, const engine::AdInfo& adInfo);
    void OnRewardedAdReceivedRewardEvent(std::string_view adUnitId, const engine::AdReward& reward,
                                         const engine::AdInfo& adInfo);
    void OnRewardedAdRevenuePaidEvent(std::string_view adUnitId, const engine::AdInfo& adInfo);

    void OnAcceptClicked();
    void OnDeclineClicked();
    void OnAdvertisingPrivacyPolicyClicked();
    void OnAnalyticsPrivacyPolicyClicked();
    void OnFirstButtonClicked();
    void OnCloseRateClicked();
    void OnLevelCompleted(const LevelData& level);
    /// Opens the rating window over the start menu once the interstitial asked for with the same
    /// level pass has closed, or has come to nothing.
    engine::Routine RatePromptAfterAd();
    /// In the start menu, with no interstitial on its way or on screen.
    bool RatePromptFits() const;
    void DisconnectSdk();

    // Named operations for authored controls, which hand over text.
    void PopupOpenByPath(std::string_view path);
    void PopupCloseByPath(std::string_view path);
    void RateApplicationText(std::string_view rate);

    engine::Event<bool> m_OnRewardFinish;
    engine::Event<> m_OnRewardLoaded;
    bool CONSENT = false;
    std::string InterstitialUnitId;
    int retryAttemptInterstitial = 0;
    engine::RoutineHandle m_ShowInterstitialRoutine;
    engine::Ref<engine::Button> FirstButton;
    bool pressedFirstButton = true;
    std::string RewardedUnitId;
    int retryAttemptRewarded = 0;

    engine::Ref<engine::GameObject> Popup_GDPR;
    engine::Ref<engine::Button> Accept;
    engine::Ref<engine::Button> Decline;
    engine::Ref<engine::Button> AdvertisingPrivacyPolicyButton;
    engine::Ref<engine::Button> AnalyticsPrivacyPolicyButton;
    std::string AdvertisingPrivacyPolicyUrl;
    std::string AnalyticsPrivacyPolicyUrl;

    std::string link;
    engine::Ref<engine::GameObject> Popup_Rate;
    engine::Ref<engine::Button> Close_Popup_Rate;
    std::vector<engine::Ref<engine::Button>> starButtons;
    /// The level whose pass brings up the rating window (0: never by itself); asked at most
    /// once per run, and never again once the player has rated.
    int m_RatePromptLevel = 3;
    bool m_RatePromptShown = false;

    engine::Ref<LevelManager> m_Levels;
    bool m_ListensToSdk = false;

    /// The region answer of this run: none until the first query.
    static inline std::optional<bool> isGDPRCountry;
    static inline engine::Ref<MonetizationManager> s_Instance;
};
