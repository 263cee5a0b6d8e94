#pragma once
#include "engine/input/Key.h"
#include <cstdint>

namespace engine
{

/// One page event as the canvas window keeps it until the next frame. Positions are CSS pixels from
/// the canvas's top-left corner, as the browser reports them.
struct BrowserEvent
{
    enum class Kind : std::uint8_t
    {
        TouchStart,
        TouchMove,
        TouchEnd,
        TouchCancel,
        MouseDown,
        MouseMove,
        MouseUp,
        KeyDown,
        KeyUp,
        /// The page lost the focus or was hidden (another tab, another app, the screen locked).
        FocusLost,
        FocusGained,
    };

    Kind Type = Kind::MouseMove;
    /// The browser's touch identifier.
    long Touch = 0;
    /// 0 left, 1 middle, 2 right (the DOM's numbering).
    int Button = 0;
    float X = 0.0f;
    float Y = 0.0f;
    Key KeyCode = Key::None;
};

} // namespace engine
