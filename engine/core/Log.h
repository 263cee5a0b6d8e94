#pragma once
#include "engine/core/Event.h"
#include <string_view>

namespace engine
{

/// Debug and error lines. Every line goes to stderr (unless muted) and to `OnLine`, which the
/// trace observer listens to. Listeners hear a line at once; on stderr a debug line follows
/// shortly, written by the `LineWriter`'s thread, and a warning or an error is written before the
/// call returns, after the lines before it. `LineWriter::Flush` waits for what is still on its way.
class Log
{
public:
    static void Debug(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);

    /// Listeners receive every debug line (warnings and errors included).
    static Event<std::string_view>& OnLine();

    /// Headless tools and tests may silence stderr; listeners still receive lines.
    static void SetEchoToStderr(bool echo);
};

} // namespace engine
