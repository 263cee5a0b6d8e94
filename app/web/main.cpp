// The browser's entry point: the page's address is the command line, the data folder is read from
// IndexedDB first, then the browser calls one frame per animation frame.
#include "Autoplayer.h"
#include "CommandLine.h"
#include "LevelLimit.h"
#include "TraceObserver.h"
#include "engine/app/Application.h"
#include "engine/app/Window.h"
#include "engine/platform/web/BrowserStorage.h"
#include "engine/reflect/ContentError.h"
#include "engine/render/gl/GlRenderer.h"
#include <cstdio>
#include <cstdlib>
#include <emscripten/emscripten.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The page's side, in engine/platform/web/library.js and app/web/shell.html.
extern "C"
{
    char* goalrush_address_options();
    void goalrush_show_message(const char* text);
    void goalrush_first_frame();
}

namespace
{

/// Options the address may carry, each standing for the command-line option of the same name.
/// `trace=console` sends the trace lines to the browser's console.
CommandLine ParseAddress()
{
    std::vector<std::string> arguments = {"--content", "/content"};
    char* text = goalrush_address_options();
    const nlohmann::json pairs = nlohmann::json::parse(text, nullptr, false);
    std::free(text);
    if (!pairs.is_array()) throw UsageError("the page's address cannot be read");
    for (const nlohmann::json& pair : pairs)
    {
        const std::string name = pair.at(0).get<std::string>();
        const std::string value = pair.at(1).get<std::string>();
        if (name == "bot" || name == "levels" || name == "seed")
            arguments.insert(arguments.end(), {"--" + name, value});
        else if (name == "trace")
        {
            if (value != "console")
                throw UsageError("trace=" + value + ": a page traces to its console only (trace=console)");
            arguments.insert(arguments.end(), {"--trace", "-"});
        }
        else if (name == "reset-progress" || name == "trace-poses")
            arguments.push_back("--" + name);
        else
            throw UsageError("the address option '" + name +
                             "' is not known (bot, levels, seed, trace=console, reset-progress)");
    }
    return CommandLine::Parse(arguments, "goalrush");
}

/// One run in the page, kept between animation frames.
struct PageRun
{
    CommandLine Line;
    std::unique_ptr<TraceObserver> Trace;
    std::unique_ptr<engine::Application> App;
    std::unique_ptr<Autoplayer> Bot;
    std::unique_ptr<LevelLimit> Limit;
    bool FirstFrameShown = false;
};

PageRun* g_Run = nullptr;

/// On the page and in the console, as the desktop prints on standard error.
void Report(const std::string& message)
{
    std::fprintf(stderr, "goalrush: %s\n", message.c_str());
    goalrush_show_message(message.c_str());
}

void Finish(int status)
{
    PageRun& run = *g_Run;
    if (run.Bot)
    {
        for (const Autoplayer::Outcome& outcome : run.Bot->Outcomes())
            std::printf("%s\n", run.Bot->Summary(outcome).c_str());
        if (run.Bot->Stuck())
            std::printf("the bot gave up: no level end within %.0f s\n", Autoplayer::LevelTimeLimit);
        if (status == 0 && !run.Bot->AllIntended()) status = 1;
    }
    run.Limit.reset();
    run.Bot.reset();
    if (run.App) run.App->Shutdown();
    engine::BrowserStorage::Persist();
    std::printf("goalrush: the run ended with status %d\n", status);
    std::fflush(stdout);
    emscripten_cancel_main_loop();
}

void Frame()
{
    PageRun& run = *g_Run;
    bool running = false;
    try
    {
        running = run.App->Frame();
        if (running && run.Trace) run.Trace->AfterFrame();
        if (running && run.Bot) run.Bot->AfterFrame();
        if ((run.Limit && run.Limit->Reached()) || (run.Bot && run.Bot->Stuck())) running = false;
    }
    catch (const std::exception& e)
    {
        Report(e.what());
        engine::BrowserStorage::Persist();
        return Finish(2);
    }
    std::fflush(stdout);
    // Whatever the frame wrote to the data folder goes to IndexedDB in this same turn of the event
    // loop, so a tab closed right after keeps it.
    engine::BrowserStorage::Persist();
    if (!run.FirstFrameShown)
    {
        run.FirstFrameShown = true;
        goalrush_first_frame();
    }
    if (!running) Finish(0);
}

void Start(bool kept)
{
    PageRun& run = *g_Run;
    if (!kept) Report("this browser keeps no saved data here: progress lasts until the page is closed");
    try
    {
        if (!run.Line.TraceFile.empty()) run.Trace = std::make_unique<TraceObserver>(run.Line.TraceFile);
        run.App = std::make_unique<engine::Application>(run.Line.App);
        engine::WindowOptions options;
        options.Gles = true;
        run.App->AttachWindow(engine::Window::Open(options));
        run.App->SetRenderer(std::make_unique<engine::GlRenderer>(engine::GlRenderer::Target::Window));
        run.App->Start();
        if (!run.Line.Bot.empty())
        {
            run.Bot = std::make_unique<Autoplayer>(*Autoplayer::ParseMode(run.Line.Bot), run.Line.App.Seed);
            run.Bot->AttachToScene();
        }
        if (run.Line.Levels)
        {
            run.Limit = std::make_unique<LevelLimit>(*run.Line.Levels);
            run.Limit->AttachToScene();
        }
        if (run.Trace) run.Trace->AttachToScene();
    }
    catch (const engine::ContentError& e)
    {
        Report(e.Messages().front());
        return;
    }
    catch (const std::exception& e)
    {
        Report(e.what());
        return;
    }
    engine::BrowserStorage::Persist();
    // 0: at the browser's own rate, one frame per animation frame.
    emscripten_set_main_loop(&Frame, 0, false);
}

} // namespace

int main()
{
    g_Run = new PageRun();
    try
    {
        g_Run->Line = ParseAddress();
    }
    catch (const std::exception& e)
    {
        Report(e.what());
        return 2;
    }
    engine::BrowserStorage::Open(&Start);
    return 0;
}
