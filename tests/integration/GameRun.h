#pragma once
#include "LevelLimit.h"
#include "TraceObserver.h"
#include "engine/app/Application.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/net/ScriptedTransport.h"
#include "engine/net/WebClient.h"
#include "engine/sdk/AdOverlay.h"
#include "engine/sdk/ScriptedAdMediation.h"
#include "engine/ui/RectTransform.h"
#include "services/MonetizationManager.h"
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

/// The real game in this process: the shipped scene, a data folder of its own, the trace written
/// to a file and read back, and a scripted pointer to tap with.
class GameRun
{
public:
    /// What answers for the world outside the game.
    enum class Services
    {
        /// A player outside the consent area (no consent question) and a scripted ad layer whose
        /// ads fill at once and close as soon as shown, so nothing pauses the game.
        Scripted,
        /// What a headless run of the binary has: no network (the consent question comes up) and
        /// the desktop house ads, which pause the game until closed.
        Offline,
    };

    /// `frameRate`: frames per second of game time, as --fps sets it.
    explicit GameRun(const std::filesystem::path& dataFolder, std::filesystem::path content = {},
                     Services services = Services::Scripted, double frameRate = 120.0)
    {
        engine::ApplicationOptions options;
        options.Headless = true;
        options.FrameRate = frameRate;
        options.ContentFolder =
            content.empty() ? std::filesystem::path(GOALRUSH_SOURCE_DIR) / "content" : content;
        options.DataFolder = dataFolder;
        options.Seed = 7;
        m_TraceFile = dataFolder / "trace.jsonl";
        std::filesystem::create_directories(dataFolder);
        m_Trace = std::make_unique<TraceObserver>(m_TraceFile.string());
        m_App = std::make_unique<engine::Application>(options);
        m_App->Start();
        if (services == Services::Scripted)
        {
            auto sdk = std::make_unique<engine::ScriptedAdMediation>();
            m_Sdk = sdk.get();
            engine::AdMediation::Set(std::move(sdk));
            auto web = std::make_unique<engine::ScriptedTransport>();
            web->SetBody(MonetizationManager::EU_QUERY_URL(), R"({"is_request_in_eea_or_unknown":false})");
            engine::WebClient::SetTransport(std::move(web));
        }
        auto source = std::make_unique<engine::ScriptedInputSource>();
        m_Input = source.get();
        engine::Input::SetSource(std::move(source));
        m_Trace->AttachToScene();
    }
    ~GameRun()
    {
        m_App->Shutdown();
        m_Trace.reset();
        // The next run chooses its own.
        engine::AdMediation::Set(nullptr);
        engine::WebClient::SetTransport(nullptr);
    }

    engine::Application& App() { return *m_App; }

    /// The scripted ad layer (Services::Scripted), or null.
    engine::ScriptedAdMediation* Ads() const { return m_Sdk; }

    /// One frame; false once the game has asked to quit.
    bool Frame()
    {
        const bool going = m_App->Frame();
        m_Trace->AfterFrame();
        return going;
    }

    /// Runs frames for `seconds` of game time.
    void Run(double seconds)
    {
        const auto frames = static_cast<int>(seconds / m_App->FixedFrameTime() + 0.5);
        for (int i = 0; i < frames; ++i)
        {
            m_App->Frame();
            m_Trace->AfterFrame();
        }
    }

    /// A tap at a screen fraction (origin top-left), pressed now and released a tenth later.
    void Tap(float x, float y)
    {
        const double now = Now();
        m_Input->Push(engine::TimelineEvent::PointerDown(now, {x, y}));
        m_Input->Push(engine::TimelineEvent::PointerUp(now + 0.1));
    }

    /// A drag from one screen fraction to another (origin top-left) over `seconds`, held still
    /// for a moment at the end so that nothing glides on after the release.
    void Drag(glm::vec2 from, glm::vec2 to, double seconds)
    {
        const double now = Now();
        m_Input->Push(engine::TimelineEvent::PointerDown(now, from));
        m_Input->Push(engine::TimelineEvent::PointerMove(now + seconds, to));
        m_Input->Push(engine::TimelineEvent::PointerMove(now + seconds + 0.3, to));
        m_Input->Push(engine::TimelineEvent::PointerUp(now + seconds + 0.35));
    }

    /// A tap on the middle of a UI object found by its path from the scene root ("A/B/C"), as
    /// the player would tap what they see there. False when there is no such object on screen.
    /// Pressed and released at the same moment (applied in two frames): the scripted timeline
    /// runs on game time, which stands still while an ad pauses the game.
    bool TapObject(const std::string& path)
    {
        engine::GameObject* object = m_App->GetWorld().Find(path);
        const engine::RectTransform* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
        if (!rect || !object->ActiveInHierarchy()) return false;
        const glm::vec2 centre = rect->ScreenRect().Center();
        const glm::vec2 at{centre.x / static_cast<float>(engine::Screen::Width()),
                           1.0f - centre.y / static_cast<float>(engine::Screen::Height())};
        const double now = Now();
        m_Input->Push(engine::TimelineEvent::PointerDown(now, at));
        m_Input->Push(engine::TimelineEvent::PointerUp(now));
        return true;
    }

    engine::World& World() { return m_App->GetWorld(); }

    /// The path of the ad's close control, wherever the overlay keeps it; empty without an ad up.
    std::string AdClosePath() const
    {
        engine::GameObject* overlay = m_App->GetWorld().Find(engine::AdOverlay::ObjectName);
        const engine::Transform* close =
            overlay ? FindByName(overlay->GetTransform(), engine::AdOverlay::CloseButtonName) : nullptr;
        return close ? close->GetGameObject().Path() : std::string();
    }

    /// A key pressed now and let go a tenth later, from the scripted timeline as from a keyboard.
    void PressKey(engine::Key key)
    {
        const double now = Now();
        m_Input->Push(engine::TimelineEvent::ForKey(now, key, true));
        m_Input->Push(engine::TimelineEvent::ForKey(now + 0.1, key, false));
    }

    /// Plays a timeline file instead (its times count from the start of the run).
    void Play(const std::filesystem::path& timeline)
    {
        auto source = engine::ScriptedInputSource::FromFile(timeline);
        m_Input = source.get();
        engine::Input::SetSource(std::move(source));
    }

    /// The scripted input, to push timeline events onto.
    engine::ScriptedInputSource& Input() { return *m_Input; }

    /// Seconds on the pointer's clock (real time, which goes on while an ad pauses the game).
    double Now() const { return m_App->GetWorld().GetClock().UnscaledTime; }

    /// Every trace line so far.
    std::vector<nlohmann::json> Lines()
    {
        m_Trace->Flush();
        std::vector<nlohmann::json> lines;
        std::ifstream in(m_TraceFile);
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    /// The trace lines of one kind.
    std::vector<nlohmann::json> Lines(const std::string& kind)
    {
        std::vector<nlohmann::json> found;
        for (nlohmann::json& line : Lines())
            if (line["ev"] == kind) found.push_back(std::move(line));
        return found;
    }

private:
    static const engine::Transform* FindByName(const engine::Transform& from, const std::string& name)
    {
        if (from.GetGameObject().Name() == name) return &from;
        for (const engine::Transform* child : from.Children())
            if (const engine::Transform* found = FindByName(*child, name)) return found;
        return nullptr;
    }

    std::filesystem::path m_TraceFile;
    std::unique_ptr<TraceObserver> m_Trace;
    std::unique_ptr<engine::Application> m_App;
    engine::ScriptedInputSource* m_Input = nullptr;
    engine::ScriptedAdMediation* m_Sdk = nullptr;
};
