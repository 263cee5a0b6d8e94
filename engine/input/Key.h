#pragma once
#include <cstdint>
#include <string_view>

namespace engine
{

/// Keyboard keys the game and its tools read. Keys are matched by their position on the keyboard
/// (scancodes), so W/A/S/D sit under the same fingers on every layout.
enum class Key : std::uint8_t
{
    None,
    Left,
    Right,
    Up,
    Down,
    A,
    D,
    W,
    S,
    Space,
    Escape,
    Return,
    F11,
    Count,
};

/// Key for a lower-case name as written in input timelines and Input.json ("left", "a", "space",
/// "escape", "return", "f11"...); Key::None when the name is unknown.
Key KeyFromName(std::string_view name);
/// The name KeyFromName reads, or "none".
std::string_view KeyName(Key key);

} // namespace engine
