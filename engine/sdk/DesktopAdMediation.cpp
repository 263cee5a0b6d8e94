/*
 * Answers ad loads from a fill-rate counter and shows ads as an overlay in the current world.
 * Nothing is reported directly: each outcome, including those raised by the overlay's events, is
 * queued with Post and reaches listeners in a later pump. One remembered kind and unit serve the
 * overlay on screen.
 */
#include "engine/sdk/DesktopAdMediation.h"
#include "engine/core/World.h"
#include "engine/sdk/AdOverlay.h"

namespace engine
{

namespace
{
constexpr int NoFillCode = 204;
constexpr int NoWorldCode = -4;

HouseAdCreative FallbackCreative()
{
    return {"Goal Rush", "Thanks for playing!", {0.08f, 0.32f, 0.16f, 1.0f}, {}};
}
} // namespace

DesktopAdMediation::DesktopAdMediation(DesktopAdSettings settings) : m_Settings(std::move(settings))
{
    // Credit starts where the first load fills (unless nothing ever fills), then a share of
    // FillRate of all loads fills, evenly spread: runs repeat exactly, and the game's random
    // stream is left alone.
    for (double& credit : m_FillCredit)
        credit = 1.0 - m_Settings.FillRate;
}

DesktopAdMediation::~DesktopAdMediation()
{
    // The overlay belongs to the world and can outlive this layer, so its events must let go of
    // this object first.
    if (AdOverlay* overlay = Overlay())
    {
        overlay->OnRewardGranted().Remove(Delegate<void()>(this, &DesktopAdMediation::OnOverlayReward));
        overlay->OnClosed().Remove(Delegate<void()>(this, &DesktopAdMediation::OnOverlayClosed));
        overlay->OnClicked().Remove(Delegate<void()>(this, &DesktopAdMediation::OnOverlayClicked));
    }
}

AdOverlay* DesktopAdMediation::Overlay() const
{
    return m_Overlay.Get();
}

// Adds FillRate to the kind's credit and spends 1 on each fill. At 0.4 the credit starts at 0.6:
// the first load reaches 1.0 and fills, the next two reach 0.4 and 0.8 and fail, the fourth
// reaches 1.2 and fills, leaving 0.2. The 1e-9 keeps rounding error from denying a fill that is
// due.
bool DesktopAdMediation::DrawFill(AdKind kind)
{
    if (m_Settings.FillRate <= 0.0) return false;
    double& credit = m_FillCredit[kind == AdKind::Rewarded ? 1 : 0];
    credit += m_Settings.FillRate;
    if (credit + 1e-9 < 1.0) return false;
    credit -= 1.0;
    return true;
}

void DesktopAdMediation::BeginLoad(AdKind kind, const std::string& adUnitId)
{
    if (DrawFill(kind))
        Post(Callback::Loaded, kind, adUnitId, m_Settings.LoadLatency);
    else
        Post(Callback::LoadFailed, kind, adUnitId, m_Settings.LoadLatency, {NoFillCode, "No fill"});
}

void DesktopAdMediation::BeginShow(AdKind kind, const std::string& adUnitId)
{
    World* world = World::Current();
    if (!world)
    {
        Post(Callback::DisplayFailed, kind, adUnitId, 0.0, {NoWorldCode, "nothing to show the ad in"});
        return;
    }
    // Creatives take turns: with three, shows use 0, 1, 2, then 0 again. A show refused for lack
    // of a world uses up no turn.
    const HouseAdCreative creative =
        m_Settings.Creatives.empty() ? FallbackCreative()
                                     : m_Settings.Creatives[m_NextCreative++ % m_Settings.Creatives.size()];
    const double seconds =
        kind == AdKind::Rewarded ? m_Settings.RewardedCountdown : m_Settings.InterstitialCloseDelay;
    // The overlay's events carry no arguments, so the handlers below take the kind and unit from
    // here.
    m_ShowingKind = kind;
    m_ShowingUnit = adUnitId;
    AdOverlay& overlay = AdOverlay::Open(*world, kind, creative, seconds, m_Settings.Reward);
    m_Overlay = &overlay;
    overlay.OnRewardGranted().Add(Delegate<void()>(this, &DesktopAdMediation::OnOverlayReward));
    overlay.OnClosed().Add(Delegate<void()>(this, &DesktopAdMediation::OnOverlayClosed));
    overlay.OnClicked().Add(Delegate<void()>(this, &DesktopAdMediation::OnOverlayClicked));
    Post(Callback::Displayed, kind, adUnitId, 0.0);
    if (kind == AdKind::Rewarded) Post(Callback::RevenuePaid, kind, adUnitId, 0.0);
}

void DesktopAdMediation::OnOverlayReward()
{
    Post(Callback::Reward, m_ShowingKind, m_ShowingUnit, 0.0, {}, m_Settings.Reward);
}

void DesktopAdMediation::OnOverlayClosed()
{
    // The overlay raises this before it is destroyed, so clearing the reference makes Overlay()
    // null at once.
    m_Overlay = nullptr;
    Post(Callback::Hidden, m_ShowingKind, m_ShowingUnit, 0.0);
}

void DesktopAdMediation::OnOverlayClicked()
{
    Post(Callback::Clicked, m_ShowingKind, m_ShowingUnit, 0.0);
}

} // namespace engine
