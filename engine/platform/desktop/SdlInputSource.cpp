/*
 * Translates SDL events into the engine's pointer and key events and queues them until Collect
 * hands them over in arrival order. Feed filters out the duplicates SDL makes between mouse and
 * touch, converts positions to screen pixels with a bottom-left origin, and tracks fingers through
 * m_Fingers. The window size matters to mouse positions only; finger positions arrive normalised
 * and need just the screen size.
 */
#include "engine/platform/desktop/SdlInputSource.h"
#include "engine/core/Screen.h"
#include <SDL.h>
#include <algorithm>

namespace engine
{

namespace
{
// Scancodes name a key's place on the keyboard, so W, A, S and D stay in the same spot on any
// language layout. Key::None tells Feed to drop the event.
Key KeyOf(SDL_Scancode scancode)
{
    switch (scancode)
    {
    case SDL_SCANCODE_LEFT:
        return Key::Left;
    case SDL_SCANCODE_RIGHT:
        return Key::Right;
    case SDL_SCANCODE_UP:
        return Key::Up;
    case SDL_SCANCODE_DOWN:
        return Key::Down;
    case SDL_SCANCODE_A:
        return Key::A;
    case SDL_SCANCODE_D:
        return Key::D;
    case SDL_SCANCODE_W:
        return Key::W;
    case SDL_SCANCODE_S:
        return Key::S;
    case SDL_SCANCODE_SPACE:
        return Key::Space;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: // a phone's back key means the same
        return Key::Escape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return Key::Return;
    case SDL_SCANCODE_F11:
        return Key::F11;
    default:
        return Key::None;
    }
}

/// SDL numbers buttons from 1 (left, middle, right); the game reads 0 left, 1 right, 2 middle.
int ButtonOf(Uint8 button)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        // Extra buttons have no number in the game; Feed drops anything negative.
        return -1;
    }
}
} // namespace

void SdlInputSource::SetWindowSize(int width, int height)
{
    // Negative sizes become 0, which MousePixels reads as a scale of 1.
    m_WindowWidth = std::max(width, 0);
    m_WindowHeight = std::max(height, 0);
}

glm::vec2 SdlInputSource::MousePixels(int x, int y) const
{
    const auto width = static_cast<float>(Screen::Width());
    const auto height = static_cast<float>(Screen::Height());
    // With a 1600 x 1200 screen and an 800 x 600 window both scales are 2, so mouse (100, 50)
    // becomes (200, 1200 - 100) = (200, 1100).
    const float sx = m_WindowWidth > 0 ? width / static_cast<float>(m_WindowWidth) : 1.0f;
    const float sy = m_WindowHeight > 0 ? height / static_cast<float>(m_WindowHeight) : 1.0f;
    return {static_cast<float>(x) * sx, height - static_cast<float>(y) * sy};
}

glm::vec2 SdlInputSource::FingerPixels(float x, float y) const
{
    // SDL gives both values from 0 to 1 with y pointing down, so y = 0.25 on a screen 1000 pixels
    // high becomes 750.
    return {x * static_cast<float>(Screen::Width()), (1.0f - y) * static_cast<float>(Screen::Height())};
}

void SdlInputSource::Feed(const SDL_Event& event)
{
    using Type = InputEvent::Type;
    switch (event.type)
    {
    case SDL_MOUSEMOTION:
        // Touches also arrive as made-up mouse events; the finger events already carry them.
        if (event.motion.which != SDL_TOUCH_MOUSEID)
            m_Queue.push_back(InputEvent::Pointer(Type::PointerMove, InputEvent::MousePointer,
                                                  MousePixels(event.motion.x, event.motion.y)));
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        const int button = ButtonOf(event.button.button);
        if (event.button.which == SDL_TOUCH_MOUSEID || button < 0) return;
        const Type kind = event.type == SDL_MOUSEBUTTONDOWN ? Type::PointerDown : Type::PointerUp;
        m_Queue.push_back(InputEvent::Pointer(kind, InputEvent::MousePointer,
                                              MousePixels(event.button.x, event.button.y), button));
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    {
        const SDL_TouchFingerEvent& finger = event.tfinger;
        // Mouse clicks made into touches by SDL's hint; the mouse events already carry them.
        if (finger.touchId == SDL_MOUSE_TOUCHID) return;
        const glm::vec2 position = FingerPixels(finger.x, finger.y);
        if (event.type == SDL_FINGERDOWN)
        {
            m_Queue.push_back(InputEvent::Pointer(Type::PointerDown,
                                                  m_Fingers.Down(finger.touchId, finger.fingerId), position));
            return;
        }
        const int index = m_Fingers.Find(finger.touchId, finger.fingerId);
        // A finger without a slot has no press on record, for instance when a loss of focus
        // cleared the slots in mid-touch; its later moves and release are dropped.
        if (index < 0) return;
        const Type kind = event.type == SDL_FINGERUP ? Type::PointerUp : Type::PointerMove;
        m_Queue.push_back(InputEvent::Pointer(kind, index, position));
        // The release event needs the finger's index, so Find has to run before Up gives the slot
        // back.
        if (kind == Type::PointerUp) m_Fingers.Up(finger.touchId, finger.fingerId);
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        const Key key = KeyOf(event.key.keysym.scancode);
        // SDL repeats key-down events while a key is held; only the first one passes, so one press
        // gives one down event.
        if (key == Key::None || event.key.repeat) return;
        m_Queue.push_back(InputEvent::ForKey(key, event.type == SDL_KEYDOWN));
        return;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        {
            // Keys let go while another window has focus never report their release.
            InputEvent release;
            release.Kind = Type::ReleaseAll;
            m_Queue.push_back(release);
            // Forgetting the fingers as well keeps a touch that began before the loss of focus
            // from moving a pointer that was just released.
            m_Fingers.Clear();
        }
        else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            SetWindowSize(event.window.data1, event.window.data2);
        return;
    default:
        return;
    }
}

void SdlInputSource::Collect(double, std::vector<InputEvent>& out)
{
    // Appends, so events that are already in the list stay ahead of these; clearing the queue
    // afterwards means each event is delivered once.
    out.insert(out.end(), m_Queue.begin(), m_Queue.end());
    m_Queue.clear();
}

} // namespace engine
