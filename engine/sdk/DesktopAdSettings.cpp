/*
 * Turns the desktopAds JSON object into a DesktopAdSettings, gathering the faults of its fields
 * instead of stopping at the first. FromSettings picks the object out of the Services settings and
 * hands it to FromJson, which starts from the struct's defaults and overwrites what the JSON
 * gives. The helpers append to one shared list of faults, and a ContentError carrying that list is
 * thrown at the end, so a half-read result is never returned. The content rule registered here
 * runs the same path.
 */
#include "engine/sdk/DesktopAdSettings.h"
#include "engine/app/Settings.h"
#include "engine/assets/ContentRules.h"
#include "engine/reflect/ContentError.h"
#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine
{

namespace
{
// Leaves `out` untouched when the field is missing or refused. `max` is printed through a cast to
// int, so it has to be a whole number for the message to be true: a limit of 0.5 would read "from
// 0 to 0".
void ReadSeconds(const nlohmann::json& json, const char* name, double& out, const std::string& where,
                 std::vector<std::string>& faults, double max)
{
    // Looking up an absent key in a const json object is undefined, so the presence test must come
    // first.
    if (!json.contains(name)) return;
    const nlohmann::json& value = json[name];
    if (!value.is_number() || value.get<double>() < 0.0 || value.get<double>() > max)
    {
        faults.push_back(where + "/" + name + ": expected a number from 0 to " +
                         std::to_string(static_cast<int>(max)));
        return;
    }
    out = value.get<double>();
}

// Catches misspelt fields, which would otherwise silently keep their defaults. The comparison is
// case-sensitive: "fillrate" is a fault.
void RefuseUnknown(const nlohmann::json& json, std::initializer_list<const char*> known,
                   const std::string& where, std::vector<std::string>& faults)
{
    // A named copy of the key: the browser's compiler (clang 14) lets no lambda capture a binding.
    for (const auto& item : json.items())
    {
        const std::string& key = item.key();
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; }))
            faults.push_back(where + "/" + key + ": unknown field");
    }
}

// A missing field and one of the wrong kind both give an empty string, but only the second adds a
// fault.
std::string ReadText(const nlohmann::json& json, const char* name, const std::string& where,
                     std::vector<std::string>& faults)
{
    if (!json.contains(name)) return {};
    if (!json[name].is_string())
    {
        faults.push_back(where + "/" + name + ": expected a string");
        return {};
    }
    return json[name].get<std::string>();
}
} // namespace

DesktopAdSettings DesktopAdSettings::FromJson(const nlohmann::json& json, const std::string& file)
{
    DesktopAdSettings settings;
    const std::string where = file + ": /desktopAds";
    if (json.is_null()) return settings;
    if (!json.is_object()) throw ContentError(where + ": expected an object");
    std::vector<std::string> faults;
    RefuseUnknown(
        json,
        {"loadLatency", "fillRate", "interstitialCloseDelay", "rewardedCountdown", "reward", "creatives"},
        where, faults);
    ReadSeconds(json, "loadLatency", settings.LoadLatency, where, faults, 600.0);
    // A share and not a time, but the range check is the same: 0 and 1 both pass, 1.5 is a fault.
    ReadSeconds(json, "fillRate", settings.FillRate, where, faults, 1.0);
    ReadSeconds(json, "interstitialCloseDelay", settings.InterstitialCloseDelay, where, faults, 600.0);
    ReadSeconds(json, "rewardedCountdown", settings.RewardedCountdown, where, faults, 600.0);
    if (json.contains("reward"))
    {
        const nlohmann::json& reward = json["reward"];
        const std::string at = where + "/reward";
        if (!reward.is_object())
            faults.push_back(at + ": expected an object");
        else
        {
            RefuseUnknown(reward, {"label", "amount"}, at, faults);
            // Without the outer test, a reward that gives only an amount would lose its default
            // label to ReadText's empty string.
            if (reward.contains("label")) settings.Reward.Label = ReadText(reward, "label", at, faults);
            if (reward.contains("amount"))
            {
                const nlohmann::json& amount = reward["amount"];
                // The range is checked as long long before narrowing to int, so 5000000000 is
                // refused instead of wrapping to another number. 2.0 is refused too, being stored
                // as a float.
                if (!amount.is_number_integer() || amount.get<long long>() < 0 ||
                    amount.get<long long>() > 1000000)
                    faults.push_back(at + "/amount: expected a whole number from 0 to 1000000");
                else
                    settings.Reward.Amount = amount.get<int>();
            }
        }
    }
    if (json.contains("creatives"))
    {
        const nlohmann::json& list = json["creatives"];
        if (!list.is_array())
            faults.push_back(where + "/creatives: expected an array");
        else
            for (std::size_t i = 0; i < list.size(); ++i)
            {
                // Indexes count from 0: a bad title in the second creative is reported at
                // /desktopAds/creatives/1/title.
                const std::string at = where + "/creatives/" + std::to_string(i);
                const nlohmann::json& entry = list[i];
                if (!entry.is_object())
                {
                    faults.push_back(at + ": expected an object");
                    continue;
                }
                RefuseUnknown(entry, {"title", "text", "sprite", "color"}, at, faults);
                HouseAdCreative creative;
                creative.Title = ReadText(entry, "title", at, faults);
                creative.Text = ReadText(entry, "text", at, faults);
                creative.Sprite = ReadText(entry, "sprite", at, faults);
                if (entry.contains("color"))
                {
                    const nlohmann::json& c = entry["color"];
                    // The size test guards the four lookups below. Alpha is not optional, so [1,
                    // 0, 0] is a fault.
                    const bool valid = c.is_array() && c.size() == 4 &&
                                       std::all_of(c.begin(), c.end(),
                                                   [](const nlohmann::json& v)
                                                   { return v.is_number() && v >= 0.0 && v <= 1.0; });
                    if (valid)
                        creative.BackgroundColor = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(),
                                                    c[3].get<float>()};
                    else
                        faults.push_back(at + "/color: expected [r, g, b, a], each from 0 to 1");
                }
                settings.Creatives.push_back(std::move(creative));
            }
    }
    if (!faults.empty()) throw ContentError(faults);
    return settings;
}

namespace
{
// Checked at start-up (and by tools/validate), not when the first ad is asked for mid-game.
void CheckDesktopAds(AssetDatabase&, std::vector<std::string>&)
{
    // The result is discarded: the call is made for the ContentError it throws on bad settings.
    DesktopAdSettings::FromSettings();
}
const ContentRules::Registration DesktopAdsRule(&CheckDesktopAds);
} // namespace

DesktopAdSettings DesktopAdSettings::FromSettings()
{
    const nlohmann::json& services = Settings::Get("Services");
    if (!services.is_object() || !services.contains("desktopAds")) return {};
    return FromJson(services["desktopAds"], Settings::FileOf("Services"));
}

} // namespace engine
