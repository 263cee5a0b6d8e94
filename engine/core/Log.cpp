#include "engine/core/Log.h"
#include <cstdio>

namespace engine
{

namespace
{
bool g_Echo = true;

void Emit(const char* prefix, std::string_view text)
{
    if (g_Echo) std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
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
