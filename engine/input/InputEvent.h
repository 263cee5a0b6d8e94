#pragma once
#include "engine/input/Key.h"
#include <cstdint>
#include <glm/vec2.hpp>

namespace engine
{

/// One change reported by an InputSource. Positions are screen pixels with the origin at the
/// bottom-left (see Screen), already converted by the source.
struct InputEvent
{
    enum class Type : std::uint8_t
    {
        PointerDown,
        PointerMove,
        PointerUp,
        PointerCancel,
        KeyDown,
        KeyUp,
        /// Everything held is let go (the window lost focus): keys and buttons up, touches cancelled.
        ReleaseAll,
    };

    /// The mouse pointer's id; touches use finger ids 0, 1, 2...
    static constexpr int MousePointer = -1;

    Type Kind = Type::PointerMove;
    /// MousePointer or a finger id.
    int PointerId = MousePointer;
    /// Mouse button (0 left, 1 right, 2 middle); always 0 for touches.
    int Button = 0;
    glm::vec2 Position{0.0f};
    Key KeyCode = Key::None;

    static InputEvent Pointer(Type kind, int pointerId, glm::vec2 position, int button = 0)
    {
        InputEvent e;
        e.Kind = kind;
        e.PointerId = pointerId;
        e.Button = button;
        e.Position = position;
        return e;
    }
    static InputEvent ForKey(Key key, bool down)
    {
        InputEvent e;
        e.Kind = down ? Type::KeyDown : Type::KeyUp;
        e.KeyCode = key;
        return e;
    }
};

} // namespace engine
