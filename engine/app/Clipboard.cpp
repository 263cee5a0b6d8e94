/*
 * Keeps the last copied text in the process as well as on the platform, and reads it back when the
 * platform returns none.
 */
#include "engine/app/Clipboard.h"
#include "engine/app/Platform.h"

namespace engine
{

namespace
{
std::string& Kept()
{
    static std::string text;
    return text;
}
} // namespace

void Clipboard::SetText(std::string_view text)
{
    Kept() = std::string(text);
    Platform::SetClipboardText(Kept());
}

std::string Clipboard::GetText()
{
    return Platform::ClipboardText().value_or(Kept());
}

} // namespace engine
