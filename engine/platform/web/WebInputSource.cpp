/*
 * Turns page events into the game's input events. Feed converts each event's position, translates
 * its kind and appends the result to m_Queue; Collect then empties the queue into the caller's
 * list in arrival order. SetCssSize must be current before Feed, because positions are scaled as
 * they arrive and not when they are collected.
 */
#include "engine/platform/web/WebInputSource.h"
#include "engine/core/Screen.h"

namespace engine
{

namespace
{
/// One touch device in a page.
constexpr std::int64_t TouchScreen = 0;

/// The DOM numbers buttons 0 left, 1 middle, 2 right; the game reads 0 left, 1 right, 2 middle.
int ButtonOf(int domButton)
{
    switch (domButton)
    {
    case 0:
        return 0;
    case 1:
        return 2;
    case 2:
        return 1;
    default:
        // Further buttons, such as back and forward, have no number in the game; Feed drops them.
        return -1;
    }
}
} // namespace

void WebInputSource::SetCssSize(double width, double height)
{
    m_CssWidth = width;
    m_CssHeight = height;
}

// Scales each axis by screen pixels per CSS pixel and flips y. With a 400x300 canvas on an 800x600
// screen, (100, 50) becomes (200, 600 - 100) = (200, 500). Until a CSS size is set, the scale
// stays 1, which avoids a division by zero.
glm::vec2 WebInputSource::Pixels(float x, float y) const
{
    const auto width = static_cast<float>(Screen::Width());
    const auto height = static_cast<float>(Screen::Height());
    const float sx = m_CssWidth > 0.0 ? width / static_cast<float>(m_CssWidth) : 1.0f;
    const float sy = m_CssHeight > 0.0 ? height / static_cast<float>(m_CssHeight) : 1.0f;
    return {x * sx, height - y * sy};
}

void WebInputSource::Feed(const BrowserEvent& event)
{
    using Type = InputEvent::Type;
    using Kind = BrowserEvent::Kind;
    const glm::vec2 position = Pixels(event.X, event.Y);
    switch (event.Type)
    {
    case Kind::TouchStart:
        m_Queue.push_back(
            InputEvent::Pointer(Type::PointerDown, m_Fingers.Down(TouchScreen, event.Touch), position));
        return;
    case Kind::TouchMove:
    case Kind::TouchEnd:
    case Kind::TouchCancel:
    {
        const int index = m_Fingers.Find(TouchScreen, event.Touch);
        // A touch without a slot is not reported.
        if (index < 0) return;
        const Type kind = event.Type == Kind::TouchMove  ? Type::PointerMove
                          : event.Type == Kind::TouchEnd ? Type::PointerUp
                                                         : Type::PointerCancel;
        m_Queue.push_back(InputEvent::Pointer(kind, index, position));
        // The slot is given up only after its index went into the event; an end and a cancel both
        // free it.
        if (kind != Type::PointerMove) m_Fingers.Up(TouchScreen, event.Touch);
        return;
    }
    case Kind::MouseMove:
        m_Queue.push_back(InputEvent::Pointer(Type::PointerMove, InputEvent::MousePointer, position));
        return;
    case Kind::MouseDown:
    case Kind::MouseUp:
    {
        const int button = ButtonOf(event.Button);
        if (button < 0) return;
        const Type kind = event.Type == Kind::MouseDown ? Type::PointerDown : Type::PointerUp;
        m_Queue.push_back(InputEvent::Pointer(kind, InputEvent::MousePointer, position, button));
        return;
    }
    case Kind::KeyDown:
    case Kind::KeyUp:
        if (event.KeyCode != Key::None)
            m_Queue.push_back(InputEvent::ForKey(event.KeyCode, event.Type == Kind::KeyDown));
        return;
    case Kind::FocusLost:
    {
        // Keys let go while another tab or app has the focus never report their release.
        InputEvent release;
        release.Kind = Type::ReleaseAll;
        m_Queue.push_back(release);
        // Forgets the fingers along with the keys, since ReleaseAll has just ended what they were
        // doing.
        m_Fingers.Clear();
        return;
    }
    case Kind::FocusGained:
        return;
    }
}

void WebInputSource::Collect(double, std::vector<InputEvent>& out)
{
    // Appends, so events already in the list stay ahead of these; clearing the queue delivers each
    // event once.
    out.insert(out.end(), m_Queue.begin(), m_Queue.end());
    m_Queue.clear();
}

} // namespace engine
