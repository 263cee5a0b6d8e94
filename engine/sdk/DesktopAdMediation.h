#pragma once
#include "engine/core/Ref.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/DesktopAdSettings.h"

namespace engine
{

class AdOverlay;

/// House ads for desktop and headless runs: loads answer after the configured latency and fill
/// as the fill rate says; a shown ad is an AdOverlay in the current world (an interstitial that
/// can be closed after 3 s, a rewarded ad that counts down 5 s, grants its reward, then can be
/// closed). Displayed is delivered on the frame after the show, Reward at the countdown's end,
/// Hidden on the frame after the close.
class DesktopAdMediation final : public AdMediation
{
public:
    explicit DesktopAdMediation(DesktopAdSettings settings = DesktopAdSettings::FromSettings());
    ~DesktopAdMediation() override;

    const DesktopAdSettings& GetSettings() const { return m_Settings; }
    /// The overlay of the ad on screen, or null.
    AdOverlay* Overlay() const;

protected:
    void BeginLoad(AdKind kind, const std::string& adUnitId) override;
    void BeginShow(AdKind kind, const std::string& adUnitId) override;

private:
    void OnOverlayReward();
    void OnOverlayClosed();
    void OnOverlayClicked();
    bool DrawFill(AdKind kind);

    DesktopAdSettings m_Settings;
    double m_FillCredit[2] = {0.0, 0.0};
    std::size_t m_NextCreative = 0;
    Ref<AdOverlay> m_Overlay;
    AdKind m_ShowingKind = AdKind::Interstitial;
    std::string m_ShowingUnit;
};

} // namespace engine
