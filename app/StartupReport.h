#pragma once
#include <chrono>
#include <string>
#include <vector>

/// --startup-report: how long each step from the process's start to its first frame on screen
/// took, printed on standard error once that frame is swapped (or at the end of a run that drew
/// none). The clock starts when the program's own static initialisers run, just after the
/// dynamic loader; the report also says how long the process had existed by then, from the
/// kernel's start time (to its 10 ms tick).
class StartupReport
{
public:
    StartupReport();

    /// Ends the phase running since the last mark (or the start) under `name`.
    void Mark(const char* name);
    /// The first frame was shown: marks it and prints the report. Later calls do nothing.
    void FirstFrame();
    /// The whole report as one line.
    std::string Line() const;

    /// When the program's static initialisation ran: the start every report counts from.
    static std::chrono::steady_clock::time_point ProgramStart();

private:
    struct Phase
    {
        const char* Name;
        double Milliseconds;
    };
    std::vector<Phase> m_Phases;
    std::chrono::steady_clock::time_point m_Last;
    bool m_Printed = false;
};
