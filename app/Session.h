#pragma once
#include "CommandLine.h"
#include <chrono>
#include <memory>
#include <optional>

namespace engine
{
class Application;
class Renderer;
} // namespace engine
class Autoplayer;
class LevelLimit;
class StartupReport;
class TraceObserver;

/// One run of the game as the command line asks for it: the application with its window and
/// renderer, the trace, the autoplayer and the level limit hooked to the end of every frame,
/// and what happens after the last frame (the recorded timeline, the bot's summary, the UI dump,
/// the screenshot). The desktop's main loops over the frames; a browser calls them one at a time.
class Session
{
public:
    explicit Session(CommandLine line);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// Builds the run and loads the game. Empty when it may play on; else the exit status,
    /// after a one-line message on standard error.
    std::optional<int> Start();
    engine::Application& App() { return *m_App; }
    /// After the last frame: writes what was asked for and shuts down. The exit status.
    int Finish();

    /// Prints "goalrush: " and the first line of `message`; returns exit status 2.
    static int Fail(const std::string& message);

private:
    void AfterFrame();

    CommandLine m_Line;
    std::unique_ptr<TraceObserver> m_Trace;
    std::unique_ptr<engine::Application> m_App;
    /// Draws the screenshot once the run is over; the frames themselves need no pixels.
    std::unique_ptr<engine::Renderer> m_Capture;
    std::unique_ptr<Autoplayer> m_Bot;
    std::unique_ptr<LevelLimit> m_Limit;
    std::unique_ptr<StartupReport> m_Startup;
    std::chrono::steady_clock::time_point m_LastFrameEnd;
};
