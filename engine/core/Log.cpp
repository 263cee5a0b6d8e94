#include "engine/core/Log.h"
#include "engine/core/LineWriter.h"
#include <cstdio>

namespace engine
{

namespace
{
bool g_Echo = true;

void Emit(const char* prefix, std::string_view text)
{
    if (g_Echo)
    {
        // Debug lines come in the middle of play: they are handed to the writer. A warning or an
        // error is rare and may be the last thing the process says, so it is on stderr before the
        // call returns, after every line before it.
        if (*prefix == '\0')
            LineWriter::Write(stderr, {text, "\n"});
        else
            LineWriter::WriteNow(stderr, {prefix, text, "\n"});
    }
    Log::OnLine().Invoke(text);
}
} // namespace

Event<std::string_view>& Log::OnLine()
{
    static Event<std::string_view> event;
    return event;
}

void Log::Debug(std::string_view text)
{
    Emit("", text);
}
void Log::Warning(std::string_view text)
{
    Emit("warning: ", text);
}
void Log::Error(std::string_view text)
{
    Emit("error: ", text);
}
void Log::SetEchoToStderr(bool echo)
{
    g_Echo = echo;
}

} // namespace engine
