#include "engine/app/Application.h"
#include <nlohmann/json.hpp>
#include "engine/app/Settings.h"
#include "engine/app/Startup.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SdlMixerAudioDevice.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSettings.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/ContentError.h"

namespace engine
{

namespace
{
Application* g_Current = nullptr;
} // namespace

Application::Application(ApplicationOptions options) : m_Options(std::move(options)) { g_Current = this; }

Application::~Application()
{
    Shutdown();
    if (g_Current == this)
        g_Current = nullptr;
}

Application* Application::Current() { return g_Current; }

bool Application::IsHeadless() { return g_Current ? g_Current->m_Options.Headless : true; }

namespace
{
std::string ApplicationSetting(const char* name, const char* fallback)
{
    const nlohmann::json& settings = Settings::Get("Application");
    if (settings.is_object() && settings.contains(name) && settings[name].is_string())
        return settings[name].get<std::string>();
    return fallback;
}
} // namespace

std::string Application::Identifier() { return ApplicationSetting("identifier", "com.goalrush.game"); }

std::string Application::StoreHost() { return ApplicationSetting("storeHost", "play.google.com"); }

void Application::Quit()
{
    if (g_Current)
        g_Current->m_QuitRequested = true;
}

void Application::Start()
{
    Random::InitState(m_Options.Seed);
    Prefs::Open(m_Options.DataFolder);
    if (m_Options.ResetProgress)
        Prefs::DeleteAll();
    Settings::Load(m_Options.ContentFolder / "Settings");
    m_Assets = std::make_unique<AssetDatabase>(m_Options.ContentFolder);
    m_World = std::make_unique<World>();
    // Headless runs use the recording device, so tests and the trace hear every sound.
    if (m_Options.Headless)
        AudioDevice::Set(nullptr);
    else
        AudioDevice::Set(SdlMixerAudioDevice::Open());
    const nlohmann::json& inputSettings = Settings::Get("Input");
    Input::Reset();
    Input::Configure(inputSettings.is_null() ? InputSettings::Defaults()
                                             : InputSettings::FromJson(inputSettings, Settings::FileOf("Input")));
    if (!m_Options.InputFile.empty())
        Input::SetSource(ScriptedInputSource::FromFile(m_Options.InputFile));
    Input::Attach(*m_World);
    // Process-wide state (the event bus, service flags) starts clean before any hook can run.
    Startup::RunBeforeSceneLoad();

    // The game refuses to start on bad content anywhere, not only on what the first level uses.
    if (std::vector<std::string> faults = m_Assets->ValidateAll(); !faults.empty())
        throw ContentError(std::move(faults));

    const std::string scenePath = m_Options.ScenePath;
    Template* scene = m_Assets->Load<Template>(scenePath);
    if (!scene)
        throw ContentError((m_Options.ContentFolder / (scenePath + ".json")).string() + ": the scene file is missing");
    if (!scene->IsScene())
        throw ContentError(scene->File() + ": /: a scene needs {\"objects\": [...]}");
    scene->InstantiateAll(*m_World);
    m_Started = true;
}

bool Application::Frame()
{
    if (!m_Started || m_QuitRequested)
        return false;
    const Clock& clock = m_World->GetClock();
    if (m_Options.Frames && clock.FrameCount >= *m_Options.Frames)
        return false;
    if (m_Options.Seconds && clock.UnscaledTime + 1e-9 >= *m_Options.Seconds)
        return false;
    m_World->Step(HeadlessFrameTime);
    if (AfterFrame)
        AfterFrame();
    return !m_QuitRequested;
}

int Application::Run()
{
    Start();
    while (Frame())
    {
    }
    Shutdown();
    return 0;
}

void Application::Shutdown()
{
    if (!m_World)
        return;
    m_World->Shutdown();
    m_World.reset();
    m_Assets.reset();
    AudioDevice::Set(nullptr);
    Prefs::Close();
    m_Started = false;
}

} // namespace engine
