#pragma once
#include "engine/core/Event.h"
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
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
    /// Frames per second of game time when frames do not follow the real clock (headless,
    /// offscreen): each such frame advances 1 / FrameRate seconds.
    double FrameRate = 120.0;
    /// The screen in pixels (`--size`): a headless or offscreen run has this screen, a windowed
    /// run opens its window at it. Unset: the window's size, or a portrait phone's headless.
    std::optional<glm::ivec2> ScreenSize;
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

    /// Starts reading and parsing the content files on background threads, so that Start finds
    /// them parsed: called before the window opens, the parsing runs while it does. Start does
    /// the same work, in the same order, with or without it.
    void BeginLoading();
    /// Prepares everything up to and including the scene; throws ContentError on bad content.
    void Start();
    /// The one frame of every kind of run: the desktop loop calls it in a loop, a browser once
    /// per animation frame. Window events, then World::Step (input, fixed steps, updates,
    /// routines, timers, tweens, animation, late updates, layout, render, destroys), then
    /// OnFrameEnd, then pacing to the target frame rate. False once the run should end.
    bool Frame();
    /// Frames until the run ends (the desktop loop).
    void Run();
    void Shutdown();

    World& GetWorld() { return *m_World; }
    AssetDatabase& Assets() { return *m_Assets; }
    const ApplicationOptions& Options() const { return m_Options; }

    /// Gives the run a window (before Start). An on-screen window makes the run interactive:
    /// frames advance in real time, paced to the target frame rate, the window's mouse, touch and
    /// keys become the input unless a scripted timeline is given, and every frame is shown. An
    /// offscreen window keeps the fixed frame time of headless runs.
    void AttachWindow(std::unique_ptr<Window> window);
    Window* GetWindow() const { return m_Window.get(); }
    /// The backend that draws every frame in the Render phase; NullRenderer unless one is set.
    void SetRenderer(std::unique_ptr<Renderer> renderer);
    Renderer* GetRenderer() const { return m_Renderer.get(); }
    /// Raised after every frame, once the world has stepped (the harness's trace, autoplayer
    /// and level limit listen here).
    Event<>& OnFrameEnd() { return m_OnFrameEnd; }
    /// Seconds of game time each frame advances when frames do not follow the real clock.
    double FixedFrameTime() const { return 1.0 / m_Options.FrameRate; }

    /// Raised when the player asks to go back (Escape, Android's back button). With no listener
    /// the application quits; the UI closes its topmost window instead once it listens.
    static Event<>& OnBack();
    /// What Escape (or the back key) does: raises OnBack, or quits when nobody listens. A frame
    /// whose input has Escape pressed, from the keyboard or a scripted timeline, calls it.
    static void Back();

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
    /// Fixed frame time of headless runs at the default frame rate.
    static constexpr double HeadlessFrameTime = 1.0 / 120.0;

private:
    bool Interactive() const;
    /// Whether the run goes on: started, not quit, within its frame or time limit.
    bool Running() const;
    /// Seconds the next frame advances: real time when interactive, else the fixed frame time.
    double NextFrameTime();
    /// The Render phase: the frame drawn, and shown in an on-screen window.
    void Draw();
    /// The window's events: input, the screen size, focus, and Escape while another source drives
    /// the input.
    void PumpEvents();
    /// The screen from the window's size now.
    void FollowWindowSize();
    void CheckBack();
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
    Event<> m_OnFrameEnd;
    bool m_Started = false;
    bool m_QuitRequested = false;
    static inline int s_TargetFrameRate = -1;
    static inline int s_VSyncCount = 1;
};

} // namespace engine
