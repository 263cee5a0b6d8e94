/*
 * Fits booleans and date-times into a store of integers and strings, as 1 or 0 and as decimal tick
 * text. Reading a date-time is strict: ParseTicks accepts one whole number and nothing else, then
 * GetDateTime checks its range, and a failure of either yields the caller's default.
 */
#include "core/PreferencesUtils.h"
#include "engine/prefs/Prefs.h"
#include <charconv>
#include <optional>
#include <string>

namespace
{

constexpr bool IsWhiteSpace(char c)
{
    // The span from tab to carriage return also takes in newline, vertical tab and form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsWhiteSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// A whole decimal number with an optional sign, white space around it allowed.
std::optional<std::int64_t> ParseTicks(std::string_view text)
{
    text = Trimmed(text);
    // from_chars takes a minus but no plus; after a plus only digits may follow.
    if (!text.empty() && text.front() == '+')
    {
        text.remove_prefix(1);
        // Without the digit test, "+-5" would lose its plus and be read as -5.
        if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    }
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Stopping before the end means trailing text, so "12x" is refused; a number too large for 64
    // bits sets the error.
    if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

} // namespace

void PreferencesUtils::SetBool(std::string_view key, bool value)
{
    engine::Prefs::SetInt(key, value ? 1 : 0);
}

bool PreferencesUtils::GetBool(std::string_view key, bool defaultValue)
{
    return engine::Prefs::GetInt(key, defaultValue ? 1 : 0) == 1;
}

void PreferencesUtils::SetDateTime(std::string_view key, const DateTime& value)
{
    // The longest 64-bit value takes 20 characters with its sign, so the text always fits.
    char text[24];
    const auto end = std::to_chars(text, text + sizeof(text), value.Ticks()).ptr;
    engine::Prefs::SetString(key, std::string_view(text, static_cast<std::size_t>(end - text)));
}

DateTime PreferencesUtils::GetDateTime(std::string_view key, const DateTime& defaultValue)
{
    const std::optional<std::int64_t> ticks = ParseTicks(engine::Prefs::GetString(key));
    if (!ticks || !DateTime::IsValidTicks(*ticks)) return defaultValue;
    return DateTime(*ticks);
}
