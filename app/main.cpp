#include "Autoplayer.h"
#include "CommandLine.h"
#include "LevelLimit.h"
#include "TraceObserver.h"
#include "engine/app/Application.h"
#include "engine/app/Window.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/reflect/ContentError.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/gl/GlRenderer.h"
#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace
{
int Fail(const std::string& message)
{
    // One line: the first fault, with a count of the rest.
    const std::size_t newline = message.find('\n');
    std::fprintf(stderr, "goalrush: %s\n", message.substr(0, newline).c_str());
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    CommandLine line;
    try
    {
        line = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), argv[0]);
    }
    catch (const UsageError& e)
    {
        std::fprintf(stderr, "goalrush: %s (see --help)\n", e.what());
        return 2;
    }
    if (line.Help)
    {
        std::fputs(CommandLine::Usage(), stdout);
        return 0;
    }
    line.App.InputFile = line.InputFile;
    // A screenshot run plays exactly like a headless one (fixed frame time, silent) and renders
    // its last frame offscreen.
    const bool screenshot = !line.ScreenshotFile.empty();
    if (screenshot)
    {
        line.App.Headless = true;
        if (!line.App.Seconds || *line.App.Seconds > *line.ScreenshotAt)
            line.App.Seconds = *line.ScreenshotAt;
    }

    std::unique_ptr<TraceObserver> trace;
    try
    {
        if (!line.TraceFile.empty()) trace = std::make_unique<TraceObserver>(line.TraceFile);
        engine::Application app(line.App);
        if (screenshot || !line.App.Headless)
        {
            engine::WindowOptions options;
            options.Gles = line.Gles;
            options.Offscreen = screenshot;
            options.VSyncCount = engine::Application::VSyncCount();
            app.AttachWindow(engine::Window::Open(options));
            app.SetRenderer(std::make_unique<engine::GlRenderer>(
                screenshot ? engine::GlRenderer::Target::Offscreen : engine::GlRenderer::Target::Window));
        }
        else
            app.SetRenderer(std::make_unique<engine::NullRenderer>());
        try
        {
            app.Start();
        }
        catch (const engine::ContentError& e)
        {
            const auto& messages = e.Messages();
            std::string text = messages.front();
            if (messages.size() > 1) text += " (and " + std::to_string(messages.size() - 1) + " more)";
            return Fail(text);
        }
        std::unique_ptr<Autoplayer> bot;
        if (!line.Bot.empty())
        {
            bot = std::make_unique<Autoplayer>(*Autoplayer::ParseMode(line.Bot), line.App.Seed);
            bot->AttachToScene(!line.RecordInputFile.empty());
        }
        std::unique_ptr<LevelLimit> limit;
        if (line.Levels)
        {
            limit = std::make_unique<LevelLimit>(*line.Levels);
            limit->AttachToScene();
        }
        if (trace) trace->AttachToScene();
        while (app.Frame())
        {
            if (trace) trace->AfterFrame();
            if (bot) bot->AfterFrame();
            if (limit && limit->Reached()) break;
            if (bot && bot->Stuck()) break;
        }
        limit.reset();
        if (!line.RecordInputFile.empty())
        {
            auto* played = dynamic_cast<engine::ScriptedInputSource*>(engine::Input::Source());
            std::ofstream out(line.RecordInputFile);
            if (!played || !(out << played->ToJson().dump(1) << '\n'))
                return Fail("cannot record the input to " + line.RecordInputFile +
                            (played ? "" : " (only a --bot or --input run has a timeline to record)"));
        }
        int status = 0;
        if (bot)
        {
            for (const Autoplayer::Outcome& outcome : bot->Outcomes())
                std::printf("%s\n", bot->Summary(outcome).c_str());
            if (bot->Stuck())
                std::printf("the bot gave up: no level end within %.0f s\n", Autoplayer::LevelTimeLimit);
            std::fflush(stdout);
            status = bot->AllIntended() ? 0 : 1;
            bot.reset();
        }
        if (screenshot)
        {
            engine::PixelBuffer pixels;
            app.GetRenderer()->Render(app.GetWorld());
            if (!app.GetRenderer()->ReadPixels(pixels) || !pixels.SavePng(line.ScreenshotFile))
                return Fail("cannot write the screenshot " + line.ScreenshotFile);
        }
        app.Shutdown();
        return status;
    }
    catch (const engine::ContentError& e)
    {
        return Fail(e.Messages().front());
    }
    catch (const std::exception& e)
    {
        // Whatever else goes wrong still ends the run with one line, never an abort.
        return Fail(e.what());
    }
    return 0;
}
