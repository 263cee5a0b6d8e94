#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/sdk/AdKind.h"
#include "engine/sdk/AdReward.h"
#include "engine/sdk/HouseAdCreative.h"

namespace engine
{

class Button;
class TextLabel;
class World;

/// The full-screen house ad the desktop layer shows: a canvas above every other one whose
/// backdrop takes every pointer hit, a countdown label and a close button (object "AdClose",
/// hidden until the ad may be closed). A rewarded ad says what watching it pays (object
/// "AdReward": "Watch to the end: +25 coins", then "+25 coins earned"). While it exists the
/// game's time scale is 0; closing restores it. Counts in unscaled time, so it runs while the
/// game is paused.
class AdOverlay final : public Behaviour
{
public:
    static constexpr const char* ObjectName = "AdOverlay";
    static constexpr const char* CloseButtonName = "AdClose";
    static constexpr const char* CountdownName = "AdCountdown";
    static constexpr const char* RewardName = "AdReward";
    /// Above any canvas the game authors.
    static constexpr int SortingOrder = 30000;

    /// Builds the overlay in `world` and pauses the game. A rewarded overlay counts down
    /// `seconds`, raises OnRewardGranted, then offers the close button; an interstitial offers it
    /// after `seconds`.
    static AdOverlay& Open(World& world, AdKind kind, const HouseAdCreative& creative, double seconds,
                           const AdReward& reward = {});
    /// "Watch to the end: +25 coins" for `reward`.
    static std::string RewardOffer(const AdReward& reward);
    /// "+25 coins earned".
    static std::string RewardEarned(const AdReward& reward);

    /// Raised once, when a rewarded ad's countdown ends.
    Event<>& OnRewardGranted() { return m_OnRewardGranted; }
    /// Raised once, when the player closes the ad (the overlay then destroys itself).
    Event<>& OnClosed() { return m_OnClosed; }
    /// Raised when the player taps the ad itself.
    Event<>& OnClicked() { return m_OnClicked; }

    AdKind Kind() const { return m_Kind; }
    bool CanClose() const { return m_CanClose; }
    /// The close control (inactive until CanClose()).
    Button* CloseButton() const { return m_Close.Get(); }
    /// Whole seconds left, as the label shows them; 0 once the ad can be closed.
    int SecondsLeft() const;
    /// Closes as a tap on the close control would; ignored until CanClose().
    void Close();

    void Update() override;
    void OnDestroy() override;

private:
    void Build(const HouseAdCreative& creative, const AdReward& reward);
    void OnCloseClicked();
    void OnBackdropClicked();
    void RestoreTime();

    AdKind m_Kind = AdKind::Interstitial;
    double m_OpenedAt = 0.0;
    double m_Seconds = 0.0;
    float m_SavedTimeScale = 1.0f;
    bool m_TimeRestored = false;
    bool m_CanClose = false;
    bool m_Closed = false;
    Ref<Button> m_Close;
    Ref<TextLabel> m_Countdown;
    Ref<TextLabel> m_Reward;
    AdReward m_Offered;
    Event<> m_OnRewardGranted;
    Event<> m_OnClosed;
    Event<> m_OnClicked;
};

} // namespace engine
