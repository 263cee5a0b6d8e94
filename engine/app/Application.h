#pragma once
#include "engine/core/Event.h"
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine
{

class World;
class AssetDatabase;
class Renderer;
class InputSource;
class Window;

/// How the game was asked to run (the command line fills it in).
struct ApplicationOptions
{
    bool Headless = false;
    std::filesystem::path ContentFolder;
    std::filesystem::path DataFolder;
    std::uint64_t Seed = 1;
    std::optional<std::int64_t> Frames; ///< stop after this many frames
    std::optional<double> Seconds;      ///< stop once this much game time has passed
    std::string ScenePath = "Scenes/Game";
    std::filesystem::path InputFile; ///< scripted pointer and key timeline; empty = no scripted input
    bool ResetProgress = false;
};

/// Runs the game: start-up phase, settings, preferences, content, the scene, then the frame loop.
/// Also holds the application-wide settings that game code reads and writes.
class Application
{
public:
    explicit Application(ApplicationOptions options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The running application, or null (unit tests run without one).
    static Application* Current();

    /// Prepares everything up to and including the scene; throws ContentError on bad content.
    void Start();
    /// Advances one frame; false once the run should end.
    bool Frame();
    /// Start, then frames until done, then shutdown. Returns the process exit status.
    int Run();
    void Shutdown();

    World& GetWorld() { return *m_World; }
    AssetDatabase& Assets() { return *m_Assets; }
    const ApplicationOptions& Options() const { return m_Options; }

    /// Gives the run a window (before Start). An on-screen window makes the run interactive:
    /// frames advance in real time, paced to the target frame rate, the window's mouse, touch and keys
    /// become the input unless a scripted timeline is given, and every frame is rendered and
    /// shown. An offscreen window keeps the fixed frame time of headless runs.
    void AttachWindow(std::unique_ptr<Window> window);
    Window* GetWindow() const { return m_Window.get(); }
    /// The backend that draws frames; null until one is set (headless runs use NullRenderer).
    void SetRenderer(std::unique_ptr<Renderer> renderer);
    Renderer* GetRenderer() const { return m_Renderer.get(); }

    /// Raised when the player asks to go back (Escape, Android's back button). With no listener
    /// the application quits; the UI closes its topmost window instead once it listens.
    static Event<>& OnBack();
    /// What Escape does: raises OnBack, or quits when nobody listens.
    static void Back();

    /// Called after every frame (the harness's observers and the autoplayer hook in here).
    std::function<void()> AfterFrame;

    static int TargetFrameRate() { return s_TargetFrameRate; }
    static void SetTargetFrameRate(int framesPerSecond) { s_TargetFrameRate = framesPerSecond; }
    /// 0 = off; 1 = wait for every vertical blank.
    static int VSyncCount() { return s_VSyncCount; }
    static void SetVSyncCount(int count) { s_VSyncCount = count < 0 ? 0 : count; }
    static bool IsHeadless();
    /// The application identifier (the package name): "identifier" of Settings/Application.json.
    static std::string Identifier();
    /// The host of the app store's web pages: "storeHost" of Settings/Application.json.
    static std::string StoreHost();
    /// Ends the run after the current frame.
    static void Quit();
    /// Fixed frame time of headless runs.
    static constexpr double HeadlessFrameTime = 1.0 / 120.0;

private:
    bool Interactive() const;
    /// The window's events: input, the screen size, focus, Escape.
    void PumpEvents();
    /// Sleeps out the rest of the frame when vertical sync does not pace it.
    void Pace();

    ApplicationOptions m_Options;
    std::unique_ptr<Window> m_Window;
    std::unique_ptr<Renderer> m_Renderer;
    /// The window's input source while it is still the one in use, else null.
    InputSource* LiveWindowInput();
    InputSource* m_WindowInput = nullptr;
    std::chrono::steady_clock::time_point m_LastFrame{};
    std::chrono::steady_clock::time_point m_NextFrame{};
    std::unique_ptr<AssetDatabase> m_Assets;
    std::unique_ptr<World> m_World;
    bool m_Started = false;
    bool m_QuitRequested = false;
    static inline int s_TargetFrameRate = -1;
    static inline int s_VSyncCount = 1;
};

} // namespace engine
