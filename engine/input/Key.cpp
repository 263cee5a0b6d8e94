/*
 * Translates between keys and their names through one table indexed by the enum's value, so the
 * entries must keep the order of Key.
 */
#include "engine/input/Key.h"
#include <array>

namespace engine
{

namespace
{
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> Names{
    "none", "left", "right", "up", "down", "a", "d", "w", "s", "space", "escape", "return", "f11",
};
} // namespace

Key KeyFromName(std::string_view name)
{
    // Skips entry 0, since "none" names no key.
    for (std::size_t i = 1; i < Names.size(); ++i)
        if (Names[i] == name) return static_cast<Key>(i);
    return Key::None;
}

std::string_view KeyName(Key key)
{
    const auto index = static_cast<std::size_t>(key);
    return index < Names.size() ? Names[index] : Names[0];
}

} // namespace engine
