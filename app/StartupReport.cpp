#include "StartupReport.h"
#include "engine/core/LineWriter.h"
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{
// Taken as the program's statics are built, before main.
const std::chrono::steady_clock::time_point g_ProgramStart = std::chrono::steady_clock::now();

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

/// How long the process had lived when the program's statics were built (exec, the dynamic
/// loader, the libraries' own initialisers), from /proc; negative when that cannot be read.
double BeforeProgramStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold spaces and parentheses: the fields are counted after its last ')'.
    const std::size_t close = text.rfind(')');
    std::ifstream uptimeFile("/proc/uptime");
    double uptime = 0.0;
    if (close == std::string::npos || !(uptimeFile >> uptime)) return -1.0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // starttime is field 22; the state (field 3) is the first after the name.
    for (int index = 3; index < 22 && (fields >> field); ++index)
    {
    }
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks)) return -1.0;
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (ticksPerSecond <= 0) return -1.0;
    const double age = uptime - static_cast<double>(startTicks) / static_cast<double>(ticksPerSecond);
    const double sinceStart = Milliseconds(std::chrono::steady_clock::now() - g_ProgramStart) / 1000.0;
    return (age - sinceStart) * 1000.0;
}
} // namespace

StartupReport::StartupReport() : m_Last(g_ProgramStart) {}

std::chrono::steady_clock::time_point StartupReport::ProgramStart()
{
    return g_ProgramStart;
}

void StartupReport::Mark(const char* name)
{
    const auto now = std::chrono::steady_clock::now();
    m_Phases.push_back({name, Milliseconds(now - m_Last)});
    m_Last = now;
}

std::string StartupReport::Line() const
{
    std::string line = "startup:";
    char buffer[96];
    double total = 0.0;
    for (const Phase& phase : m_Phases)
    {
        std::snprintf(buffer, sizeof buffer, " %s %.1f ms,", phase.Name, phase.Milliseconds);
        line += buffer;
        total += phase.Milliseconds;
    }
    std::snprintf(buffer, sizeof buffer, " first frame shown %.1f ms after the program started", total);
    line += buffer;
    const double before = BeforeProgramStart();
    if (before >= 0.0)
    {
        std::snprintf(buffer, sizeof buffer, " (the process was about %.0f ms old by then)", before);
        line += buffer;
    }
    return line;
}

void StartupReport::FirstFrame()
{
    if (m_Printed) return;
    m_Printed = true;
    Mark("first frame");
    engine::LineWriter::Flush(); // in its place among the log lines
    std::fprintf(stderr, "%s\n", Line().c_str());
    std::fflush(stderr);
}
