// The browser's entry point: the page's address is the command line, the data folder is read from
// IndexedDB first, then the browser calls one frame per animation frame.
#include "CommandLine.h"
#include "Session.h"
#include "engine/app/Application.h"
#include "engine/platform/web/BrowserStorage.h"
#include "engine/reflect/ContentError.h"
#include <cstdio>
#include <cstdlib>
#include <emscripten/emscripten.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

// The page's side, in engine/platform/web/library.js.
extern "C"
{
    char* goalrush_address_options();
    void goalrush_first_frame();
    void goalrush_run_ended(int status);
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
                throw UsageError("trace=" + value + ": a page traces to its console (trace=console)");
            arguments.insert(arguments.end(), {"--trace", "-"});
        }
        else if (name == "reset-progress" || name == "trace-poses")
            arguments.push_back("--" + name);
        else
            throw UsageError(
                "the address option '" + name +
                "' is not known (bot, levels, seed, trace=console, reset-progress, trace-poses)");
    }
    return CommandLine::Parse(arguments, "goalrush");
}

std::unique_ptr<Session> g_Session;
bool g_FirstFrameShown = false;

void Finish(int status)
{
    emscripten_cancel_main_loop();
    if (status == 0) status = g_Session->Finish();
    engine::BrowserStorage::Persist();
    std::printf("goalrush: the run ended with status %d\n", status);
    std::fflush(stdout);
    goalrush_run_ended(status);
}

void Frame()
{
    bool running = false;
    try
    {
        running = g_Session->App().Frame();
    }
    catch (const engine::ContentError& e)
    {
        engine::BrowserStorage::Persist();
        return Finish(Session::Fail(e.Messages().front()));
    }
    catch (const std::runtime_error& e)
    {
        engine::BrowserStorage::Persist();
        return Finish(Session::Fail(e.what()));
    }
    std::fflush(stdout);
    // Whatever the frame wrote to the data folder goes to IndexedDB in this same turn of the
    // event loop, so a tab closed right after keeps it.
    engine::BrowserStorage::Persist();
    if (!g_FirstFrameShown)
    {
        g_FirstFrameShown = true;
        goalrush_first_frame();
    }
    if (!running) Finish(0);
}

void Start(bool kept)
{
    if (!kept) Session::Fail("this browser keeps nothing for this page: progress lasts until it is closed");
    try
    {
        if (g_Session->Start()) return;
    }
    catch (const engine::ContentError& e)
    {
        Session::Fail(e.Messages().front());
        return;
    }
    catch (const std::runtime_error& e)
    {
        Session::Fail(e.what());
        return;
    }
    engine::BrowserStorage::Persist();
    // 0: at the browser's own rate, one frame per animation frame.
    emscripten_set_main_loop(&Frame, 0, false);
}

} // namespace

int main()
{
    try
    {
        g_Session = std::make_unique<Session>(ParseAddress());
    }
    catch (const UsageError& e)
    {
        return Session::Fail(e.what());
    }
    engine::BrowserStorage::Open(&Start);
    return 0;
}
