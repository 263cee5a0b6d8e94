/*
 * Runs the game from its command-line arguments: parses them, starts a session, runs its
 * application loop and turns the outcome into the exit status. Bad arguments give 2, and help
 * gives 0 before any session exists.
 */
#include "CommandLine.h"
#include "Session.h"
#include "engine/app/Application.h"
#include "engine/reflect/ContentError.h"
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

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
    try
    {
        Session session(std::move(line));
        // A returned value ends the run before the loop, even when that value is 0.
        if (const std::optional<int> failed = session.Start()) return *failed;
        session.App().Run();
        return session.Finish();
    }
    catch (const engine::ContentError& e)
    {
        return Session::Fail(e.Messages().front());
    }
    catch (const std::exception& e)
    {
        // Whatever else goes wrong still ends the run with one line, never an abort.
        return Session::Fail(e.what());
    }
}
