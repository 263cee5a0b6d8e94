#include "engine/app/Application.h"
#include "engine/app/Platform.h"
#include "engine/app/Settings.h"
#include "engine/app/Startup.h"
#include "engine/app/Window.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentRules.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/LineWriter.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSettings.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/ContentError.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Renderer.h"
#include <algorithm>
#include <nlohmann/json.hpp>
#include <thread>

namespace engine
{

namespace
{
Application* g_Current = nullptr;
} // namespace

Application::Application(ApplicationOptions options) : m_Options(std::move(options))
{
    g_Current = this;
}

Application::~Application()
{
    Shutdown();
    if (g_Current == this) g_Current = nullptr;
}

Application* Application::Current()
{
    return g_Current;
}

bool Application::IsHeadless()
{
    return g_Current ? g_Current->m_Options.Headless : true;
}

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

std::string Application::Identifier()
{
    return ApplicationSetting("identifier", "com.goalrush.game");
}

std::string Application::StoreHost()
{
    return ApplicationSetting("storeHost", "play.google.com");
}

void Application::Quit()
{
    if (g_Current) g_Current->m_QuitRequested = true;
}

namespace
{
InputSettings InputSettingsFromContent()
{
    const nlohmann::json& input = Settings::Get("Input");
    return input.is_null() ? InputSettings::Defaults()
                           : InputSettings::FromJson(input, Settings::FileOf("Input"));
}

/// Why the scene at `path` cannot be played, or nothing.
std::optional<std::string> SceneFault(const Asset* asset, const std::filesystem::path& root,
                                      const std::string& path)
{
    if (!asset) return (root / (path + ".json")).string() + ": the scene file is missing";
    const auto* scene = dynamic_cast<const Template*>(asset);
    if (!scene || !scene->IsScene()) return asset->File() + ": /: a scene needs {\"objects\": [...]}";
    return std::nullopt;
}

// The checks of the settings and the scene that Start makes, for tools/validate as well.
void CheckSettings(AssetDatabase&, std::vector<std::string>&)
{
    InputSettingsFromContent();
    PhysicsSettings::FromJson(Settings::Get("Physics"), Settings::FileOf("Physics"));
}
const ContentRules::Registration SettingsRule(&CheckSettings);

void CheckScene(AssetDatabase& assets, std::vector<std::string>& faults)
{
    const std::string path = ApplicationOptions{}.ScenePath;
    const Asset* scene = nullptr;
    try
    {
        scene = assets.Load(path);
    }
    catch (const ContentError&)
    {
        return; // a broken scene file is reported by the asset check with its own fault
    }
    if (const std::optional<std::string> fault = SceneFault(scene, assets.Root(), path))
        faults.push_back(*fault);
}
const ContentRules::Registration SceneRule(&CheckScene);
} // namespace

void Application::BeginLoading()
{
    if (!m_Assets) m_Assets = std::make_unique<AssetDatabase>(m_Options.ContentFolder);
    m_Assets->DecodeAll();
}

void Application::Start()
{
    Random::InitState(m_Options.Seed);
    Prefs::Open(m_Options.DataFolder);
    if (m_Options.ResetProgress) Prefs::DeleteAll();
    Settings::Load(m_Options.ContentFolder / "Settings");
    BeginLoading();
    m_World = std::make_unique<World>();
    // Headless runs use the null device, which records every play so tests and the trace hear
    // every sound.
    if (m_Options.Headless)
        AudioDevice::Set(nullptr);
    else
        AudioDevice::Set(Platform::OpenAudioDevice());
    Input::Reset();
    Input::Configure(InputSettingsFromContent());
    if (!m_Options.InputFile.empty())
        Input::SetSource(ScriptedInputSource::FromFile(m_Options.InputFile));
    else if (Interactive())
    {
        std::unique_ptr<InputSource> input = m_Window->CreateInputSource();
        m_WindowInput = input.get();
        Input::SetSource(std::move(input));
    }
    if (m_Options.ScreenSize && !Interactive())
        Screen::SetSize(m_Options.ScreenSize->x, m_Options.ScreenSize->y);
    if (Interactive()) FollowWindowSize();
    Input::Attach(*m_World);
    m_World->Phase(FramePhase::Input).Add(Delegate<void()>(this, &Application::CheckBack));
    PhysicsSettings::FromJson(Settings::Get("Physics"), Settings::FileOf("Physics")).Apply();
    // Process-wide state (the event bus, service flags) starts clean before any hook can run.
    Startup::RunBeforeSceneLoad();

    // Without its scene nothing else matters; then the game refuses to start on bad content
    // anywhere, not only on what the first level uses, by the same rules as tools/validate.
    Asset* scene = m_Assets->Load(m_Options.ScenePath);
    if (const std::optional<std::string> fault =
            SceneFault(scene, m_Options.ContentFolder, m_Options.ScenePath))
        throw ContentError(*fault);
    if (std::vector<std::string> faults = ContentRules::Check(*m_Assets); !faults.empty())
        throw ContentError(std::move(faults));
    if (!m_Renderer) m_Renderer = std::make_unique<NullRenderer>();
    m_World->Phase(FramePhase::Render).Add(Delegate<void()>(this, &Application::Draw));
    static_cast<Template*>(scene)->InstantiateAll(*m_World);
    m_Started = true;
}

bool Application::Frame()
{
    if (!Running()) return false;
    if (Interactive()) PumpEvents();
    if (m_QuitRequested) return false;
    m_World->Step(NextFrameTime());
    m_OnFrameEnd.Invoke();
    if (Interactive()) Pace();
    return !m_QuitRequested;
}

void Application::Run()
{
    while (Frame())
    {
    }
}

bool Application::Running() const
{
    if (!m_Started || m_QuitRequested) return false;
    const Clock& clock = m_World->GetClock();
    if (m_Options.Frames && clock.FrameCount >= *m_Options.Frames) return false;
    if (m_Options.Seconds && clock.UnscaledTime + 1e-9 >= *m_Options.Seconds) return false;
    return true;
}

double Application::NextFrameTime()
{
    if (!Interactive()) return FixedFrameTime();
    const auto now = std::chrono::steady_clock::now();
    // A long stall (a dragged window, a breakpoint) must not become one giant step.
    const double elapsed = m_LastFrame == std::chrono::steady_clock::time_point{}
                               ? 1.0 / 60.0
                               : std::chrono::duration<double>(now - m_LastFrame).count();
    m_LastFrame = now;
    return std::clamp(elapsed, 1e-4, 0.1);
}

void Application::Draw()
{
    m_Renderer->Render(*m_World);
    if (Interactive()) m_Window->SwapBuffers();
}

bool Application::Interactive() const
{
    return m_Window && !m_Window->IsOffscreen();
}

void Application::AttachWindow(std::unique_ptr<Window> window)
{
    m_Window = std::move(window);
}

void Application::SetRenderer(std::unique_ptr<Renderer> renderer)
{
    m_Renderer = std::move(renderer);
}

Event<>& Application::OnBack()
{
    static Event<> event;
    return event;
}

void Application::CheckBack()
{
    // Read from the frame's input, so a scripted key does exactly what the real one does.
    if (Input::GetKeyDown(Key::Escape)) Back();
}

void Application::Back()
{
    if (OnBack().Count() > 0)
        OnBack().Invoke();
    else
        Quit();
}

namespace
{
/// Applies what the window reports to the screen, the world and the application.
class FrameEvents final : public WindowListener
{
public:
    FrameEvents(World& world, bool& quitRequested) : m_World(world), m_QuitRequested(quitRequested) {}

    void OnQuit() override { m_QuitRequested = true; }
    // The canvases and cameras read the screen each frame, so the layout follows in the frame
    // that this event starts.
    void OnResized(glm::ivec2 drawable) override { Screen::SetSize(drawable.x, drawable.y); }
    void OnFocus(bool focused) override
    {
        // A window put away (a phone's app sent to the background) may be ended without a word:
        // what was saved and the lines still on their way go to the disk first.
        if (!focused)
        {
            Prefs::Flush();
            LineWriter::Flush();
        }
        m_World.NotifyFocus(focused);
    }
    void OnBack() override { Application::Back(); }

private:
    World& m_World;
    bool& m_QuitRequested;
};
} // namespace

void Application::PumpEvents()
{
    FrameEvents events(*m_World, m_QuitRequested);
    // Escape and the back key go through the input like any key (see CheckBack), unless something
    // else has taken over the input (a bot plays in the window): then the window reports them.
    m_Window->PumpEvents(events, LiveWindowInput() != nullptr);
}

void Application::FollowWindowSize()
{
    const glm::ivec2 drawable = m_Window->DrawableSize();
    Screen::SetSize(drawable.x, drawable.y);
}

InputSource* Application::LiveWindowInput()
{
    // Something else may have taken over the pointer since (the autoplayer's scripted source),
    // and the window's source went with the swap.
    if (m_WindowInput && Input::Source() != m_WindowInput) m_WindowInput = nullptr;
    return m_WindowInput;
}

void Application::Pace()
{
    m_Window->SetVSync(s_VSyncCount);
    const auto now = std::chrono::steady_clock::now();
    if (m_Window->VSyncCount() > 0)
    {
        m_NextFrame = now;
        return;
    }
    // No target (-1) would spin a core for nothing: 60 frames a second is what a phone shows.
    const int rate = s_TargetFrameRate > 0 ? s_TargetFrameRate : 60;
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / rate));
    m_NextFrame =
        m_NextFrame == std::chrono::steady_clock::time_point{} ? now + period : m_NextFrame + period;
    // Behind by more than a frame: start counting again from now rather than racing to catch up.
    if (m_NextFrame < now) m_NextFrame = now;
    std::this_thread::sleep_until(m_NextFrame);
}

void Application::Shutdown()
{
    if (!m_World) return;
    m_World->Phase(FramePhase::Render).Remove(Delegate<void()>(this, &Application::Draw));
    m_World->Shutdown();
    m_World.reset();
    // GL objects go while their context is still there.
    m_Renderer.reset();
    if (LiveWindowInput())
    {
        Input::SetSource(nullptr);
        m_WindowInput = nullptr;
    }
    m_Assets.reset();
    AudioDevice::Set(nullptr);
    Prefs::Close();
    LineWriter::Flush();
    m_Started = false;
}

} // namespace engine
