/*
 * Gives the service tests a common fixture that swaps the process-wide services (preferences,
 * settings, keys, ad layer, web transport, analytics and attribution) for scripted or recording
 * ones. Spawn then instantiates the shipped template, and Frames and Seconds move its world
 * forward. Log lines, analytics events and ad activity arrive through static events and collect in
 * m_Log, m_Events and m_Ads, which the query helpers read. Scripted replies and outcomes have to
 * be set before the frame that uses them. The destructor destroys the world first and then puts
 * the shared state back.
 */
#pragma once
#include "engine/app/OpenURL.h"
#include "engine/app/Settings.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/ScriptedTransport.h"
#include "engine/net/WebClient.h"
#include "engine/prefs/Prefs.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/Attribution.h"
#include "engine/sdk/ScriptedAdMediation.h"
#include "engine/ui/Button.h"
#include "services/MonetizationManager.h"
#include "services/keys.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace servicestest
{

// The step that Frames uses throughout: half a second is 60 frames.
constexpr double Frame = 1.0 / 120.0;

/// Keys of the right forms that appear nowhere else, so a leak into a log line is found.
constexpr const char* SdkKey =
    "TestSdkKey_0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789abc";
constexpr const char* InterstitialUnit = "0123456789abcdef";
constexpr const char* RewardedUnit = "fedcba9876543210";
constexpr const char* AttributionKey = "TESTATTRIBUTIONKEY0123456789ABCD";

/// A region reply that says the player is outside the consent area.
constexpr const char* OutsideArea = R"({"is_request_in_eea_or_unknown":false})";
constexpr const char* InsideArea = R"({"is_request_in_eea_or_unknown":true})";

/// Analytics that keeps nothing; the fixture listens to OnEvent.
class SilentAnalytics final : public engine::Analytics
{
protected:
    void Send(std::string_view) override {}
};

/// Attribution that remembers how it was used.
class RecordingAttribution final : public engine::Attribution
{
public:
    // The records are static because the instance belongs to whoever called the factory; tests can
    // read them without reaching it.
    static inline std::vector<std::string> KeysAsked;
    static inline int Connects = 0;
    static inline engine::AppStoreType StoreAtConnect = engine::AppStoreType::Unspecified;

    static std::unique_ptr<engine::Attribution> Make(std::string_view apiKey)
    {
        KeysAsked.emplace_back(apiKey);
        return std::make_unique<RecordingAttribution>();
    }
    void SetAppStoreType(engine::AppStoreType type) override { m_Store = type; }
    engine::AppStoreType GetAppStoreType() const override { return m_Store; }
    void Connect() override
    {
        ++Connects;
        // Keeps the store type as it stands at this moment, so one set after connecting would not
        // show up.
        StoreAtConnect = m_Store;
    }

private:
    engine::AppStoreType m_Store = engine::AppStoreType::Unspecified;
};

/// A fresh run around the shipped services template: empty preferences, test keys, a scripted
/// ad layer, scripted region replies (outside the area unless a test says otherwise), and every
/// log line, analytics event and opened address recorded.
class ServicesFixture : public ::testing::Test
{
protected:
    // The work is done in the constructor and not in SetUp, so a derived fixture's SetUp can
    // already change replies and call Spawn.
    ServicesFixture()
    {
        engine::Prefs::OpenInMemory();
        // A fixed seed makes draws from engine::Random repeat from run to run.
        engine::Random::InitState(1);
        // Taken before the test values go in, so that the destructor can restore what other tests
        // in the same process expect.
        m_SavedServices = engine::Settings::Get("Services");
        m_SavedApplication = engine::Settings::Get("Application");
        engine::Settings::Set("Services", {{"region", {{"host", "consent.test"}}}});
        // The rating tests expect their store address to be made of these two values.
        engine::Settings::Set("Application",
                              {{"identifier", "com.goalrush.test"}, {"storeHost", "play.google.com"}});
        // The destructor restores these by index, so the order here and there must stay the same.
        m_SavedKeys = {keys::ApplovinMax_MaxSdkKey, keys::ApplovinMax_android_InterstitialUnitId,
                       keys::ApplovinMax_android_RewardedUnitId, keys::Tenjin_API_KEY};
        keys::ApplovinMax_MaxSdkKey = SdkKey;
        keys::ApplovinMax_android_InterstitialUnitId = InterstitialUnit;
        keys::ApplovinMax_android_RewardedUnitId = RewardedUnit;
        keys::Tenjin_API_KEY = AttributionKey;
        MonetizationManager::ResetForNewRun();

        auto sdk = std::make_unique<engine::ScriptedAdMediation>();
        // Ownership moves to AdMediation on the next line. The raw pointer is kept for scripting
        // and stays usable until the destructor sets the ad layer to null; m_Transport works the
        // same way.
        m_Sdk = sdk.get();
        engine::AdMediation::Set(std::move(sdk));
        auto transport = std::make_unique<engine::ScriptedTransport>();
        m_Transport = transport.get();
        engine::WebClient::SetTransport(std::move(transport));
        SetRegionReply(OutsideArea);
        engine::Analytics::Set(std::make_unique<SilentAnalytics>());
        RecordingAttribution::KeysAsked.clear();
        RecordingAttribution::Connects = 0;
        engine::Attribution::SetFactory(&RecordingAttribution::Make);
        engine::OpenURL::SetLaunchesOpener(false);
        engine::OpenURL::ClearOpened();

        engine::Log::SetEchoToStderr(false);
        // The listeners are added after the services are in place, so the records do not pick up
        // the set-up above. They are bound to this fixture and must be removed before it goes.
        engine::Log::OnLine().Add({this, &ServicesFixture::OnLog});
        engine::Analytics::OnEvent().Add({this, &ServicesFixture::OnAnalytics});
        engine::AdMediation::OnActivity().Add({this, &ServicesFixture::OnAd});
        m_World = std::make_unique<engine::World>();
    }

    ~ServicesFixture() override
    {
        // Destroyed before the services are taken away, so components that use them while shutting
        // down still find them.
        m_World.reset();
        engine::AdMediation::OnActivity().Remove({this, &ServicesFixture::OnAd});
        engine::Analytics::OnEvent().Remove({this, &ServicesFixture::OnAnalytics});
        engine::Log::OnLine().Remove({this, &ServicesFixture::OnLog});
        engine::Log::SetEchoToStderr(true);
        engine::Attribution::SetFactory(nullptr);
        engine::Analytics::Set(nullptr);
        engine::WebClient::SetTransport(nullptr);
        engine::AdMediation::Set(nullptr);
        engine::OpenURL::ClearOpened();
        keys::ApplovinMax_MaxSdkKey = m_SavedKeys[0];
        keys::ApplovinMax_android_InterstitialUnitId = m_SavedKeys[1];
        keys::ApplovinMax_android_RewardedUnitId = m_SavedKeys[2];
        keys::Tenjin_API_KEY = m_SavedKeys[3];
        engine::Settings::Set("Services", m_SavedServices);
        engine::Settings::Set("Application", m_SavedApplication);
        MonetizationManager::ResetForNewRun();
        // Opens a new empty store, so nothing the test wrote reaches the next one.
        engine::Prefs::OpenInMemory();
    }

    /// The reply of the region endpoint for this run.
    void SetRegionReply(const std::string& body, long status = 200)
    {
        engine::WebResponse response;
        response.Status = status;
        response.Body = body;
        // The reply is registered under the address the manager itself queries. It cannot change
        // an answer already given, so a test sets it before Spawn.
        m_Transport->SetReply(MonetizationManager::EU_QUERY_URL(), response);
    }

    /// The shipped services template, with `overrides` applied to the manager's fields.
    MonetizationManager& Spawn(const nlohmann::json& overrides = nlohmann::json::object())
    {
        // Parsed afresh on each call, so the overrides change a copy in memory and never the file.
        nlohmann::json tree = nlohmann::json::parse(
            std::ifstream(std::filesystem::path(GOALRUSH_SOURCE_DIR) / "content/Prefabs/Services.json"));
        // Looks only at the root's own components. An override replaces the whole field, or adds
        // it if the template leaves it out.
        for (nlohmann::json& component : tree["components"])
            if (component["type"] == "MonetizationManager")
                for (const auto& [field, value] : overrides.items())
                    component[field] = value;
        const engine::Template prefab(std::move(tree), m_Assets);
        m_Root = prefab.Instantiate(*m_World);
        MonetizationManager* manager = m_Root->GetComponent<MonetizationManager>();
        // The instance is registered during instantiation, before any frame. EXPECT is used
        // because a fatal ASSERT returns without a value, which a function returning a reference
        // cannot do.
        EXPECT_EQ(MonetizationManager::Instance(), manager);
        return *manager;
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_World->Step(Frame);
    }
    // Adding a half rounds to the nearest frame; a quotient that came out just under 54 would
    // otherwise be cut to 53.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / Frame + 0.5)); }

    // The path is relative to the spawned root, so Spawn must have run. A missing object throws
    // with its path, which fails the test there instead of passing a null on.
    engine::GameObject& Find(const std::string& path) const
    {
        engine::Transform* found = m_Root->GetTransform().Find(path);
        if (!found) throw std::runtime_error("no object " + path);
        return found->GetGameObject();
    }
    engine::Button& ButtonAt(const std::string& path) const
    {
        return *Find(path).GetComponent<engine::Button>();
    }

    // Matches the whole line, not a part of it.
    bool Logged(const std::string& line) const
    {
        for (const std::string& logged : m_Log)
            if (logged == line) return true;
        return false;
    }
    int Reported(const std::string& name) const
    {
        int count = 0;
        for (const std::string& event : m_Events)
            count += event == name ? 1 : 0;
        return count;
    }

    /// One step of an ad as the ad layer's activity reports it, with the frame it came in.
    struct AdStep
    {
        engine::AdKind Kind;
        engine::AdAction Action;
        // Frame numbers serve the checks that count frames exactly, and the time serves the
        // back-off waits.
        std::int64_t FrameNumber;
        double Time;
    };
    // Keeps the order of arrival, so index i is the i-th such step since the list was last
    // cleared.
    std::vector<AdStep> Steps(engine::AdKind kind, engine::AdAction action) const
    {
        std::vector<AdStep> found;
        for (const AdStep& step : m_Ads)
            if (step.Kind == kind && step.Action == action) found.push_back(step);
        return found;
    }

    engine::AssetDatabase m_Assets{std::filesystem::path(GOALRUSH_SOURCE_DIR) / "content"};
    std::unique_ptr<engine::World> m_World;
    // Owned by the world; null until Spawn has run.
    engine::GameObject* m_Root = nullptr;
    engine::ScriptedAdMediation* m_Sdk = nullptr;
    engine::ScriptedTransport* m_Transport = nullptr;
    std::vector<std::string> m_Log;
    std::vector<std::string> m_Events;
    std::vector<AdStep> m_Ads;

private:
    // Copies the text, since a string_view does not keep its characters alive after the call.
    void OnLog(std::string_view line) { m_Log.emplace_back(line); }
    void OnAnalytics(std::string_view name) { m_Events.emplace_back(name); }
    void OnAd(engine::AdKind kind, engine::AdAction action)
    {
        // The frame and time are read inside the callback, so they are those of the step itself.
        m_Ads.push_back(
            {kind, action, static_cast<std::int64_t>(engine::Time::FrameCount()), engine::Time::Seconds()});
    }

    nlohmann::json m_SavedServices;
    nlohmann::json m_SavedApplication;
    std::vector<std::string> m_SavedKeys;
};

} // namespace servicestest
