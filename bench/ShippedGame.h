#pragma once
#include "MuteAudioDevice.h"
#include "QuietServices.h"
#include "engine/app/Application.h"
#include "engine/app/Window.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/gl/GlRenderer.h"
#include "game/GameManager.h"
#include <filesystem>
#include <memory>
#include <string>

namespace bench
{

/// The shipped scene as the benchmarks play it: headless at the fixed frame time (or on the
/// offscreen GL backend), a data folder of its own, quiet services, no sound, and a scripted
/// pointer to tap with.
class ShippedGame
{
public:
    struct Options
    {
        /// Names the data folder: goalrush-bench-<Name> in the temporary folder.
        std::string Name;
        /// The saved level to start from; 0 keeps a fresh player's first level.
        int SavedLevel = 0;
        /// Draws into an offscreen GL context instead of running without a renderer.
        bool OffscreenGl = false;
        /// The content folder; empty for the shipped one.
        std::filesystem::path Content;
    };

    explicit ShippedGame(const Options& options)
    {
        const std::filesystem::path data =
            std::filesystem::temp_directory_path() / ("goalrush-bench-" + options.Name);
        std::filesystem::remove_all(data);
        if (options.SavedLevel > 0)
        {
            engine::Prefs::Open(data);
            engine::Prefs::SetInt("SavedLevel", options.SavedLevel);
            engine::Prefs::Close();
        }
        engine::ApplicationOptions app;
        app.Headless = true;
        app.ContentFolder = options.Content.empty() ? ShippedContent() : options.Content;
        app.DataFolder = data;
        app.Seed = 7;
        m_App = std::make_unique<engine::Application>(app);
        if (options.OffscreenGl)
        {
            engine::WindowOptions window;
            window.Offscreen = true;
            m_App->AttachWindow(engine::Window::Open(window));
            m_Capture = std::make_unique<engine::GlRenderer>(engine::GlRenderer::Target::Offscreen);
        }
        m_App->Start();
        QuietServices();
        engine::AudioDevice::Set(std::make_unique<MuteAudioDevice>());
        auto source = std::make_unique<engine::ScriptedInputSource>();
        m_Input = source.get();
        engine::Input::SetSource(std::move(source));
        // The start's saves (consent, test group) are committed by the saving thread; none of it
        // may still be running when a benchmark starts counting.
        engine::Prefs::Flush();
    }
    /// The content folder of the source tree.
    static std::filesystem::path ShippedContent()
    {
        return std::filesystem::path(GOALRUSH_SOURCE_DIR) / "content";
    }

    ~ShippedGame()
    {
        m_App->Shutdown();
        m_Capture.reset();
    }
    ShippedGame(const ShippedGame&) = delete;
    ShippedGame& operator=(const ShippedGame&) = delete;

    engine::Application& App() { return *m_App; }
    /// The offscreen GL backend (Options::OffscreenGl), which draws only when asked: the frames
    /// that play up to a view run on the null renderer.
    engine::GlRenderer* Capture() const { return m_Capture.get(); }
    const engine::Application& App() const { return *m_App; }

    void Frame() { m_App->Frame(); }
    void Run(double seconds)
    {
        for (double t = 0.0; t < seconds; t += m_App->FixedFrameTime())
            m_App->Frame();
    }

    /// A press at a screen fraction (origin top-left), released `hold` seconds later.
    void Tap(glm::vec2 at, double hold)
    {
        const double now = m_App->GetWorld().GetClock().UnscaledTime;
        m_Input->Push(engine::TimelineEvent::PointerDown(now, at));
        m_Input->Push(engine::TimelineEvent::PointerUp(now + hold));
    }

    bool InStage(GameManager::GameStage stage) const
    {
        const GameManager* game = GameManager::Instance();
        return game && game->Stage() == stage;
    }

private:
    std::unique_ptr<engine::Application> m_App;
    std::unique_ptr<engine::GlRenderer> m_Capture;
    engine::ScriptedInputSource* m_Input = nullptr;
};

} // namespace bench
