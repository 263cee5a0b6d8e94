#pragma once
#include "LevelLimit.h"
#include "TraceObserver.h"
#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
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
    explicit GameRun(const std::filesystem::path& dataFolder, std::filesystem::path content = {})
    {
        engine::ApplicationOptions options;
        options.Headless = true;
        options.ContentFolder = content.empty() ? std::filesystem::path(GOALRUSH_SOURCE_DIR) / "content" : content;
        options.DataFolder = dataFolder;
        options.Seed = 7;
        m_TraceFile = dataFolder / "trace.jsonl";
        std::filesystem::create_directories(dataFolder);
        m_Trace = std::make_unique<TraceObserver>(m_TraceFile.string());
        m_App = std::make_unique<engine::Application>(options);
        m_App->Start();
        auto source = std::make_unique<engine::ScriptedInputSource>();
        m_Input = source.get();
        engine::Input::SetSource(std::move(source));
        m_Trace->AttachToScene();
    }
    ~GameRun()
    {
        m_App->Shutdown();
        m_Trace.reset();
    }

    /// Runs frames for `seconds` of game time.
    void Run(double seconds)
    {
        const auto frames = static_cast<int>(seconds / engine::Application::HeadlessFrameTime + 0.5);
        for (int i = 0; i < frames; ++i)
        {
            m_App->Frame();
            m_Trace->AfterFrame();
        }
    }

    /// A tap at a screen fraction (origin top-left), pressed now and released a tenth later.
    void Tap(float x, float y)
    {
        const double now = m_App->GetWorld().GetClock().Time;
        m_Input->Push(engine::TimelineEvent::PointerDown(now, {x, y}));
        m_Input->Push(engine::TimelineEvent::PointerUp(now + 0.1));
    }

    double Now() const { return m_App->GetWorld().GetClock().Time; }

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
            if (line["ev"] == kind)
                found.push_back(std::move(line));
        return found;
    }

private:
    std::filesystem::path m_TraceFile;
    std::unique_ptr<TraceObserver> m_Trace;
    std::unique_ptr<engine::Application> m_App;
    engine::ScriptedInputSource* m_Input = nullptr;
};
