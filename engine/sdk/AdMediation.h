#pragma once
#include "engine/core/Event.h"
#include "engine/sdk/AdAction.h"
#include "engine/sdk/AdErrorInfo.h"
#include "engine/sdk/AdInfo.h"
#include "engine/sdk/AdKind.h"
#include "engine/sdk/AdReward.h"
#include "engine/sdk/SdkConfiguration.h"
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

/// The ad-mediation layer: SDK key, initialisation, consent flags, and one interstitial and one
/// rewarded ad per ad unit, each loaded, asked for readiness and shown.
///
/// Every outcome arrives as one of the On...Event callbacks below, on the main thread, from a
/// later frame (AdCallbackPump delivers them in the Callbacks phase), never from inside the call
/// that caused it, so a listener may call straight back into the layer. An ad unit is in one of
/// four states: not loaded, loading, ready, showing; Load on a loading or ready unit is ignored,
/// Show on a unit that is not ready fails to display.
///
/// Implementations say how loads turn out and what a shown ad does: DesktopAdMediation (house
/// ads on an overlay) and ScriptedAdMediation (tests). The SDK key and unit ids are never
/// written to a log line or to OnActivity.
class AdMediation
{
public:
    virtual ~AdMediation();

    /// The layer the game talks to: the one installed with Set, otherwise a DesktopAdMediation
    /// made on first use.
    static AdMediation& Current();
    /// Installs the layer (chosen once at start-up; tests swap it). Null drops the current one, so
    /// the next Current() makes a fresh desktop layer.
    static void Set(std::unique_ptr<AdMediation> mediation);

    void SetSdkKey(std::string_view key);
    bool HasSdkKey() const { return !m_SdkKey.empty(); }
    /// Starts initialisation; OnSdkInitializedEvent follows from a later frame. A second call
    /// changes nothing.
    void Initialize();
    bool IsInitialized() const { return m_Initialized; }
    /// The flag that forbids selling the player's personal data.
    void SetDoNotSell(bool doNotSell) { m_DoNotSell = doNotSell; }
    bool DoNotSell() const { return m_DoNotSell; }
    /// Whether the player consented to personalised advertising.
    void SetHasUserConsent(bool consent) { m_HasUserConsent = consent; }
    bool HasUserConsent() const { return m_HasUserConsent; }

    void LoadInterstitial(std::string_view adUnitId) { Load(AdKind::Interstitial, adUnitId); }
    bool IsInterstitialReady(std::string_view adUnitId) const
    {
        return IsReady(AdKind::Interstitial, adUnitId);
    }
    void ShowInterstitial(std::string_view adUnitId) { Show(AdKind::Interstitial, adUnitId); }
    void LoadRewardedAd(std::string_view adUnitId) { Load(AdKind::Rewarded, adUnitId); }
    bool IsRewardedAdReady(std::string_view adUnitId) const { return IsReady(AdKind::Rewarded, adUnitId); }
    void ShowRewardedAd(std::string_view adUnitId) { Show(AdKind::Rewarded, adUnitId); }

    void Load(AdKind kind, std::string_view adUnitId);
    bool IsReady(AdKind kind, std::string_view adUnitId) const;
    void Show(AdKind kind, std::string_view adUnitId);
    /// True from a successful Show until the ad's hidden callback (or its display failure).
    bool IsShowing() const;

    // Callbacks. The unit id comes first, as the SDK hands it over.
    Event<const SdkConfiguration&>& OnSdkInitializedEvent() { return m_OnSdkInitialized; }

    Event<std::string_view, const AdInfo&>& OnInterstitialLoadedEvent() { return m_OnInterstitialLoaded; }
    Event<std::string_view, const AdErrorInfo&>& OnInterstitialLoadFailedEvent()
    {
        return m_OnInterstitialLoadFailed;
    }
    Event<std::string_view, const AdInfo&>& OnInterstitialDisplayedEvent()
    {
        return m_OnInterstitialDisplayed;
    }
    Event<std::string_view, const AdErrorInfo&, const AdInfo&>& OnInterstitialAdFailedToDisplayEvent()
    {
        return m_OnInterstitialFailedToDisplay;
    }
    Event<std::string_view, const AdInfo&>& OnInterstitialClickedEvent() { return m_OnInterstitialClicked; }
    Event<std::string_view, const AdInfo&>& OnInterstitialHiddenEvent() { return m_OnInterstitialHidden; }

    Event<std::string_view, const AdInfo&>& OnRewardedAdLoadedEvent() { return m_OnRewardedLoaded; }
    Event<std::string_view, const AdErrorInfo&>& OnRewardedAdLoadFailedEvent()
    {
        return m_OnRewardedLoadFailed;
    }
    Event<std::string_view, const AdInfo&>& OnRewardedAdDisplayedEvent() { return m_OnRewardedDisplayed; }
    Event<std::string_view, const AdErrorInfo&, const AdInfo&>& OnRewardedAdFailedToDisplayEvent()
    {
        return m_OnRewardedFailedToDisplay;
    }
    Event<std::string_view, const AdInfo&>& OnRewardedAdClickedEvent() { return m_OnRewardedClicked; }
    Event<std::string_view, const AdInfo&>& OnRewardedAdHiddenEvent() { return m_OnRewardedHidden; }
    Event<std::string_view, const AdReward&, const AdInfo&>& OnRewardedAdReceivedRewardEvent()
    {
        return m_OnRewardedReceivedReward;
    }
    Event<std::string_view, const AdInfo&>& OnRewardedAdRevenuePaidEvent() { return m_OnRewardedRevenuePaid; }

    /// Every step of every ad of whichever layer is current, for observers such as the trace.
    /// Load and Show are raised inside the call; the others as their callback is delivered.
    static Event<AdKind, AdAction>& OnActivity();
    /// Raised with true when a full-screen ad goes up and with false when it is gone, whichever
    /// layer is current (raised inside Show, and as the closing callback is delivered).
    static Event<bool>& OnFullScreenChanged();

    /// Delivers the callbacks that are due at `now` (unscaled seconds) in the order they were
    /// queued, then lets the implementation advance. Callbacks queued meanwhile wait for the next
    /// pump. AdCallbackPump calls it every frame; tests without a world may call it themselves.
    void Pump(double now);
    /// The time of the latest pump (unscaled seconds).
    double Now() const { return m_Now; }

protected:
    /// Which callback a queued delivery raises.
    enum class Callback
    {
        Initialized,
        Loaded,
        LoadFailed,
        Displayed,
        DisplayFailed,
        Clicked,
        Hidden,
        Reward,
        RevenuePaid,
    };

    AdMediation();

    /// Initialize was called for the first time: queue Callback::Initialized (the default, after no delay).
    virtual void BeginInitialize();
    /// A load was accepted (the unit is now loading): queue Loaded or LoadFailed.
    virtual void BeginLoad(AdKind kind, const std::string& adUnitId) = 0;
    /// A show was accepted (the unit is now showing): queue Displayed ... Hidden, or DisplayFailed.
    virtual void BeginShow(AdKind kind, const std::string& adUnitId) = 0;
    /// Once per pump, after the deliveries.
    virtual void Advance(double now) { (void)now; }
    /// Every public operation, as it is called ("SetSdkKey" comes without the key).
    virtual void Record(std::string_view operation, std::string_view adUnitId)
    {
        (void)operation;
        (void)adUnitId;
    }

    /// Queues `callback` for delivery once `delay` seconds after Now() have passed.
    void Post(Callback callback, AdKind kind, std::string_view adUnitId, double delay, AdErrorInfo error = {},
              AdReward reward = {});

private:
    enum class UnitState
    {
        NotLoaded,
        Loading,
        Ready,
        Showing,
    };

    struct Unit
    {
        AdKind Kind;
        std::string Id;
        UnitState State = UnitState::NotLoaded;
        /// What the callbacks of this unit report, made once.
        AdInfo Info;
    };

    struct Pending
    {
        double Due;
        std::uint64_t Sequence;
        Callback What;
        AdKind Kind;
        /// The unit's place in m_Units (a call refused for an id never loaded has a unit too, so
        /// that no callback carries a string of its own); NoUnit for the initialisation.
        std::size_t UnitIndex;
        AdErrorInfo Error;
        AdReward Reward;
        /// Posted by this class for a call it refused; changes no unit's state.
        bool Refused;
    };

    Unit& FindOrAddUnit(AdKind kind, std::string_view adUnitId);
    std::size_t UnitIndex(AdKind kind, std::string_view adUnitId);
    static constexpr std::size_t NoUnit = ~std::size_t{0};
    const Unit* FindUnit(AdKind kind, std::string_view adUnitId) const;
    void Deliver(const Pending& pending);
    void Refuse(Callback callback, AdKind kind, std::string_view adUnitId, AdErrorInfo error);

    std::string m_SdkKey;
    bool m_InitializeCalled = false;
    bool m_Initialized = false;
    bool m_DoNotSell = false;
    bool m_HasUserConsent = false;
    double m_Now = 0.0;
    std::uint64_t m_NextSequence = 1;
    /// Every unit seen; a deque, so that growing it moves none.
    std::deque<Unit> m_Units;
    std::vector<Pending> m_Pending;
    std::vector<Pending> m_Due;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);

    Event<const SdkConfiguration&> m_OnSdkInitialized;
    Event<std::string_view, const AdInfo&> m_OnInterstitialLoaded;
    Event<std::string_view, const AdErrorInfo&> m_OnInterstitialLoadFailed;
    Event<std::string_view, const AdInfo&> m_OnInterstitialDisplayed;
    Event<std::string_view, const AdErrorInfo&, const AdInfo&> m_OnInterstitialFailedToDisplay;
    Event<std::string_view, const AdInfo&> m_OnInterstitialClicked;
    Event<std::string_view, const AdInfo&> m_OnInterstitialHidden;
    Event<std::string_view, const AdInfo&> m_OnRewardedLoaded;
    Event<std::string_view, const AdErrorInfo&> m_OnRewardedLoadFailed;
    Event<std::string_view, const AdInfo&> m_OnRewardedDisplayed;
    Event<std::string_view, const AdErrorInfo&, const AdInfo&> m_OnRewardedFailedToDisplay;
    Event<std::string_view, const AdInfo&> m_OnRewardedClicked;
    Event<std::string_view, const AdInfo&> m_OnRewardedHidden;
    Event<std::string_view, const AdReward&, const AdInfo&> m_OnRewardedReceivedReward;
    Event<std::string_view, const AdInfo&> m_OnRewardedRevenuePaid;
};

} // namespace engine
