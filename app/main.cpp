#include "Autoplayer.h"
#include "CommandLine.h"
#include "LevelLimit.h"
#include "TraceObserver.h"
#include "engine/app/Application.h"
#include "engine/reflect/ContentError.h"
#include <chrono>
#include <cstdio>
#include <thread>
#include <memory>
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
    // The window arrives with the renderer; until then a windowed run plays headless in real time.
    const bool pace = !line.App.Headless;
    if (pace)
    {
        line.App.Headless = true;
        std::fprintf(stderr, "goalrush: no renderer in this build yet: playing headless in real time (Ctrl+C stops; "
                             "--trace - shows what happens)\n");
    }

    std::unique_ptr<TraceObserver> trace;
    try
    {
        if (!line.TraceFile.empty())
            trace = std::make_unique<TraceObserver>(line.TraceFile);
        engine::Application app(line.App);
        try
        {
            app.Start();
        }
        catch (const engine::ContentError& e)
        {
            const auto& messages = e.Messages();
            std::string text = messages.front();
            if (messages.size() > 1)
                text += " (and " + std::to_string(messages.size() - 1) + " more)";
            return Fail(text);
        }
        std::unique_ptr<Autoplayer> bot;
        if (!line.Bot.empty())
        {
            bot = std::make_unique<Autoplayer>(*Autoplayer::ParseMode(line.Bot), line.App.Seed);
            bot->AttachToScene();
        }
        std::unique_ptr<LevelLimit> limit;
        if (line.Levels)
        {
            limit = std::make_unique<LevelLimit>(*line.Levels);
            limit->AttachToScene();
        }
        if (trace)
            trace->AttachToScene();
        auto nextFrame = std::chrono::steady_clock::now();
        while (app.Frame())
        {
            if (pace)
            {
                nextFrame += std::chrono::microseconds(static_cast<long>(engine::Application::HeadlessFrameTime * 1e6));
                std::this_thread::sleep_until(nextFrame);
            }
            if (trace)
                trace->AfterFrame();
            if (bot)
                bot->AfterFrame();
            if (limit && limit->Reached())
                break;
            if (bot && bot->Stuck())
                break;
        }
        limit.reset();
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
        app.Shutdown();
        return status;
    }
    catch (const engine::ContentError& e)
    {
        return Fail(e.Messages().front());
    }
    catch (const std::runtime_error& e)
    {
        return Fail(e.what());
    }
    return 0;
}
