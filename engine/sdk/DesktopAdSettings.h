#pragma once
#include "engine/sdk/AdReward.h"
#include "engine/sdk/HouseAdCreative.h"
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine
{

/// How the desktop house ads behave; the "desktopAds" object of Settings/Services.json.
struct DesktopAdSettings
{
    /// Seconds between a load request and its loaded (or failed) callback.
    double LoadLatency = 1.0;
    /// Share of loads that fill, 0..1; spread evenly over the loads, so runs repeat exactly.
    double FillRate = 1.0;
    /// Seconds before an interstitial's close control appears.
    double InterstitialCloseDelay = 3.0;
    /// Seconds a rewarded ad counts down before it grants the reward and can be closed.
    double RewardedCountdown = 5.0;
    /// What a rewarded ad grants, as a network's ad unit is set up to: the overlay says so
    /// ("Watch to the end: +25 coins") and the reward callback carries it.
    AdReward Reward{"coins", 1};
    std::vector<HouseAdCreative> Creatives;

    /// Reads `json` (missing fields keep their defaults); a field of the wrong kind or out of
    /// range throws ContentError naming `file` and the field.
    static DesktopAdSettings FromJson(const nlohmann::json& json, const std::string& file);
    /// The "desktopAds" object of the loaded Services settings, or the defaults without one.
    static DesktopAdSettings FromSettings();
};

} // namespace engine
