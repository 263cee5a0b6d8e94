/*
 * Turns a parsed command line into one run of the game. The constructor settles the options, Start
 * builds the trace, application, window, renderer and observers, and AfterFrame then runs at the
 * end of each frame until the limit or the bot ends the run. Finish unhooks them, writes the
 * requested files while the world still exists, and then shuts the application down. Fail gives
 * exit status 2, a bot run whose AllIntended is false gives 1, and otherwise the status is 0.
 */
#include "Session.h"
#include "Autoplayer.h"
#include "LevelLimit.h"
#include "StartupReport.h"
#include "TraceObserver.h"
#include "UiDump.h"
#include "engine/app/Application.h"
#include "engine/app/Window.h"
#include "engine/core/LineWriter.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/reflect/ContentError.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/gl/GlRenderer.h"
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

Session::Session(CommandLine line) : m_Line(std::move(line))
{
    m_Line.App.InputFile = m_Line.InputFile;
    // A screenshot run plays exactly like a headless one (fixed frame time, silent) and draws
    // only its last frame, offscreen.
    if (!m_Line.ScreenshotFile.empty())
    {
        m_Line.App.Headless = true;
        // The earlier end wins: a limit of 60 s with a screenshot at 12 s becomes 12, while a
        // limit of 5 s stays 5 and the picture shows that moment. ScreenshotAt must hold a value
        // whenever ScreenshotFile is set.
        if (!m_Line.App.Seconds || *m_Line.App.Seconds > *m_Line.ScreenshotAt)
            m_Line.App.Seconds = *m_Line.ScreenshotAt;
    }
}

// Defined here, where the types that the header only forward-declares are complete. Members are
// destroyed in reverse order of declaration, so m_Trace outlives m_App and can still record what
// happens while the application goes.
Session::~Session() = default;

int Session::Fail(const std::string& message)
{
    // Without a newline this is npos, and substr then keeps the whole message.
    const std::size_t newline = message.find('\n');
    // After the log lines still on their way, so that the reason is the last thing said.
    engine::LineWriter::Flush();
    std::fprintf(stderr, "goalrush: %s\n", message.substr(0, newline).c_str());
    return 2;
}

std::optional<int> Session::Start()
{
    if (m_Line.StartupReport) m_Startup = std::make_unique<StartupReport>();
    const auto mark = [this](const char* phase)
    {
        if (m_Startup) m_Startup->Mark(phase);
    };
    mark("command line");
    // Created before the application, because its constructor already subscribes to logs, prefs
    // and sounds and so catches those of loading too.
    if (!m_Line.TraceFile.empty()) m_Trace = std::make_unique<TraceObserver>(m_Line.TraceFile);
    if (m_Trace && m_Line.TracePoses) m_Trace->EnablePoses();
    m_App = std::make_unique<engine::Application>(m_Line.App);
    m_App->BeginLoading();
    mark("application");
    const bool screenshot = !m_Line.ScreenshotFile.empty();
    // A screenshot run is headless by now, yet it still needs a window, an offscreen one, for its
    // single picture.
    if (screenshot || !m_Line.App.Headless)
    {
        engine::WindowOptions options;
        options.Gles = m_Line.Gles;
        options.Offscreen = screenshot;
        options.VSyncCount = engine::Application::VSyncCount();
        if (m_Line.App.ScreenSize)
        {
            options.Width = m_Line.App.ScreenSize->x;
            options.Height = m_Line.App.ScreenSize->y;
        }
        m_App->AttachWindow(engine::Window::Open(options));
        mark("window");
        // The capture renderer is not handed to the application; Finish uses it once, after the
        // last frame.
        if (screenshot)
            m_Capture = std::make_unique<engine::GlRenderer>(engine::GlRenderer::Target::Offscreen);
        else
            m_App->SetRenderer(std::make_unique<engine::GlRenderer>(engine::GlRenderer::Target::Window));
        mark("renderer");
    }
    try
    {
        m_App->Start();
    }
    catch (const engine::ContentError& e)
    {
        const auto& messages = e.Messages();
        // The list must not be empty. With three messages the text is the first one plus "(and 2
        // more)".
        std::string text = messages.front();
        if (messages.size() > 1) text += " (and " + std::to_string(messages.size() - 1) + " more)";
        return Fail(text);
    }
    mark("content and scene");
    if (!m_Line.Bot.empty())
    {
        // Bot must already name a valid mode here.
        const Autoplayer::Mode mode = *Autoplayer::ParseMode(m_Line.Bot);
        m_Bot = std::make_unique<Autoplayer>(mode, m_Line.App.Seed);
        if (mode == Autoplayer::Mode::Clumsy)
            m_Bot->SetShotPlan(m_Line.Levels.value_or(0),
                               m_Line.Attempts.value_or(Autoplayer::DefaultAttempts));
        m_Bot->AttachToScene(!m_Line.RecordInputFile.empty());
    }
    // The clumsy bot counts its own attempts: every shot it takes is a level end.
    if (m_Line.Levels && !(m_Bot && m_Line.Bot == "clumsy"))
    {
        m_Limit = std::make_unique<LevelLimit>(*m_Line.Levels);
        m_Limit->AttachToScene();
    }
    // Only after m_App->Start(), since the trace looks up the scene's managers once and skips
    // those that do not exist yet.
    if (m_Trace) m_Trace->AttachToScene();
    m_App->OnFrameEnd().Add(engine::Delegate<void()>(this, &Session::AfterFrame));
    return std::nullopt;
}

void Session::AfterFrame()
{
    // The trace first, so its lines are out before the bot reacts to the frame.
    if (m_Startup)
    {
        // Prints on the first call alone, while the time below is renewed every frame, so that
        // Finish finds the last one.
        m_Startup->FirstFrame();
        m_LastFrameEnd = std::chrono::steady_clock::now();
    }
    if (m_Trace) m_Trace->AfterFrame();
    if (m_Bot) m_Bot->AfterFrame();
    if ((m_Limit && m_Limit->Reached()) || (m_Bot && (m_Bot->Stuck() || m_Bot->Done())))
        engine::Application::Quit();
}

int Session::Finish()
{
    m_App->OnFrameEnd().Remove(engine::Delegate<void()>(this, &Session::AfterFrame));
    m_Limit.reset();
    if (!m_Line.RecordInputFile.empty())
    {
        auto* played = dynamic_cast<engine::ScriptedInputSource*>(engine::Input::Source());
        std::ofstream out(m_Line.RecordInputFile);
        if (!played || !(out << played->ToJson().dump(1) << '\n'))
            return Fail("cannot record the input to " + m_Line.RecordInputFile +
                        (played ? "" : " (only a --bot or --input run has a timeline to record)"));
    }
    int status = 0;
    if (m_Bot)
    {
        for (const std::string& summary : m_Bot->SummaryLines())
            std::printf("%s\n", summary.c_str());
        if (m_Bot->Stuck()) std::printf("%s\n", m_Bot->StuckLine().c_str());
        std::fflush(stdout);
        status = m_Bot->AllIntended() ? 0 : 1;
        m_Bot.reset();
    }
    // The dump and the screenshot both read the world, so they come before Shutdown.
    if (!m_Line.UiDumpFile.empty() && !UiDump::Write(m_App->GetWorld(), m_Line.UiDumpFile))
        return Fail("cannot write the UI dump " + m_Line.UiDumpFile);
    if (m_Capture)
    {
        engine::PixelBuffer pixels;
        m_Capture->Render(m_App->GetWorld());
        if (!m_Capture->ReadPixels(pixels) || !pixels.SavePng(m_Line.ScreenshotFile))
            return Fail("cannot write the screenshot " + m_Line.ScreenshotFile);
    }
    m_App->Shutdown();
    // Released before the clock is read below, so its cost counts in the shutdown time.
    m_Capture.reset();
    if (m_Startup)
    {
        // How long the end took after the last frame (the GPU's queue drained, the files
        // closed): what a player waits after closing the game.
        m_Startup->FirstFrame();
        std::fprintf(
            stderr, "shutdown: %.1f ms after the last frame\n",
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_LastFrameEnd)
                .count());
    }
    return status;
}
