/*
 * Feeds hand-made SDL events to an input source and checks what the static Input interface reports
 * for them. Events fed between two steps form one frame: a test queues them, calls Step, then
 * reads buttons, keys, touches and axes. Mouse and finger positions arrive with y pointing down
 * and must come out as screen pixels counted from the bottom left. Since Input is shared by the
 * whole process, it is reset before and after each test.
 */
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/platform/desktop/SdlInputSource.h"
#include <SDL.h>
#include <gtest/gtest.h>

using namespace engine;

namespace
{
/// Input fed by an SDL source with made-up events, one frame per Step, no window needed.
class SdlInputTest : public ::testing::Test
{
protected:
    // The raw pointer is taken before the source is moved into Input, as the unique_ptr is empty
    // afterwards. The 540 x 960 screen is the basis of all expected pixel positions below.
    void SetUp() override
    {
        Input::Reset();
        Screen::SetSize(540, 960);
        auto source = std::make_unique<SdlInputSource>();
        m_Source = source.get();
        Input::SetSource(std::move(source));
    }
    void TearDown() override { Input::Reset(); }

    // Starts a new frame 1/60 s later, which takes in the events fed since the last one. Without
    // this call a fed event is not expected to show in Input.
    void Step()
    {
        m_Time += 1.0 / 60.0;
        Input::BeginFrame(m_Time, 1.0f / 60.0f);
    }

    // `which` names the mouse; SDL_TOUCH_MOUSEID there marks an event that SDL made from a touch.
    void MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0)
    {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        m_Source->Feed(e);
    }
    void MouseMotion(int x, int y, Uint32 which = 0)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        m_Source->Feed(e);
    }
    // x and y are fractions of the window from 0 to 1, not pixels. The default device only has to
    // differ from SDL_MOUSE_TOUCHID, which marks touches made from the mouse.
    void Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7)
    {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        m_Source->Feed(e);
    }
    // Only the scancode is filled in, not the key symbol, so the mapping has to go by physical
    // position.
    void KeyEvent(Uint32 type, SDL_Scancode scancode, bool repeat = false)
    {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = scancode;
        e.key.repeat = repeat ? 1 : 0;
        m_Source->Feed(e);
    }
    // For a size change, data1 and data2 carry the new width and height in window points.
    void Window(Uint8 event, int data1 = 0, int data2 = 0)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.data1 = data1;
        e.window.data2 = data2;
        m_Source->Feed(e);
    }

    // Borrowed: Input owns the source from SetUp on.
    SdlInputSource* m_Source = nullptr;
    double m_Time = 0.0;
};
} // namespace

TEST_F(SdlInputTest, MouseButtonsAndMotionInBottomLeftPixels)
{
    MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200);
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // y is flipped: 960 - 200 = 760.
    EXPECT_EQ(Input::MousePosition(), glm::vec2(100.0f, 760.0f));
    EXPECT_EQ(Input::PointerDelta(), glm::vec2(0.0f)); // landing somewhere is not a drag

    MouseMotion(130, 180);
    MouseMotion(160, 170);
    Step();
    EXPECT_TRUE(Input::GetMouseButton(0));
    // Both motions add up within the frame, from (100, 200) to (160, 170); moving up the window
    // counts as positive y.
    EXPECT_EQ(Input::PointerDelta(), glm::vec2(60.0f, 30.0f));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 6.0f); // 60 px at the reference height × 0.1
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), 3.0f);

    MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 160, 170);
    MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 160, 170);
    Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    // The mouse drives the pointer but must not appear as a touch.
    EXPECT_EQ(Input::TouchCount(), 0);
}

// A mouse moved with its button up (from an ad's close button over to the pitch, say) is not
// dragging, and a press starts its drag afresh even when the hover came in the same frame.
TEST_F(SdlInputTest, HoverIsNotADragAndAPressStartsAfresh)
{
    MouseMotion(100, 500);
    MouseMotion(300, 500);
    Step();
    EXPECT_EQ(Input::PointerDelta(), glm::vec2(0.0f));
    EXPECT_EQ(Input::GetAxisRaw("Mouse X"), 0.0f);
    EXPECT_EQ(Input::MousePosition(), glm::vec2(300.0f, 460.0f)) << "the pointer still follows the mouse";

    MouseMotion(400, 500);
    MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 400, 500);
    MouseMotion(420, 500);
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // Of the way from 300 to 420, the part up to the press at 400 is hover and is dropped.
    EXPECT_EQ(Input::PointerDelta(), glm::vec2(20.0f, 0.0f)) << "only the movement after the press";

    // No motion event precedes this release, so the last 10 px, from 420 to 430, come from the
    // button event's own position.
    MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 430, 500);
    Step();
    EXPECT_EQ(Input::PointerDelta(), glm::vec2(10.0f, 0.0f)) << "up to the release";
    MouseMotion(100, 500);
    Step();
    EXPECT_EQ(Input::PointerDelta(), glm::vec2(0.0f));
}

TEST_F(SdlInputTest, MouseEventsMadeFromTouchesAreNotCountedTwice)
{
    Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f);
    MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 270, 480, SDL_TOUCH_MOUSEID);
    Step();
    Finger(SDL_FINGERMOTION, 42, 0.6f, 0.5f);
    MouseMotion(324, 480, SDL_TOUCH_MOUSEID);
    Step();
    // 0.1 of the width is 54 px; counting the mouse copy as well would give 108.
    EXPECT_FLOAT_EQ(Input::PointerDelta().x, 54.0f);
    Finger(SDL_FINGERUP, 42, 0.6f, 0.5f);
    MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 324, 480, SDL_TOUCH_MOUSEID);
    Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Step();
    EXPECT_FALSE(Input::GetMouseButton(0));

    // And touches SDL makes from mouse clicks are left to the mouse events.
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
    Step();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(SdlInputTest, FingersGetSmallIdsAndThePrimaryOneDrivesButtonZero)
{
    Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.75f);
    Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).FingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Began);
    // 0.25 * 540 = 135, and (1 - 0.75) * 960 = 240 after the flip.
    EXPECT_EQ(Input::GetTouch(0).Position, glm::vec2(135.0f, 240.0f));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), glm::vec2(135.0f, 240.0f));

    Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f);
    Finger(SDL_FINGERMOTION, 9001, 0.35f, 0.75f);
    Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).DeltaPosition.x, 54.0f);
    EXPECT_EQ(Input::GetTouch(1).FingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).Phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 5.4f); // the primary finger's movement only

    Finger(SDL_FINGERUP, 9001, 0.35f, 0.75f);
    Step();
    // A lifted finger stays listed for one frame so that its end can be seen, and is gone in the
    // next.
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).Phase, TouchPhase::Stationary);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    // Index and finger id are different things: the remaining finger moves up to index 0 but keeps
    // id 1.
    EXPECT_EQ(Input::GetTouch(0).FingerId, 1);
    EXPECT_FALSE(Input::GetMouseButton(0)); // a second finger is not the primary pointer

    Finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f); // the lowest free id again: a new primary finger
    Step();
    // The new finger comes first although it landed later, as touches are listed by id.
    EXPECT_EQ(Input::GetTouch(0).FingerId, 0);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::GetTouch(5).FingerId, -1); // out of range
}

TEST_F(SdlInputTest, KeysByPositionWithoutRepeatsAndReleasedOnFocusLoss)
{
    KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_D);
    KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F11);
    KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK);
    Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::D));
    EXPECT_TRUE(Input::GetKeyDown(Key::F11));
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape)) << "a phone's back key is Escape";
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);

    // A repeat must not count as a new press, yet the key stays held.
    KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_D, true);
    Step();
    EXPECT_FALSE(Input::GetKeyDown(Key::D));
    EXPECT_TRUE(Input::GetKey(Key::D));

    Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
    Step();
    // No key-up or finger-up is fed, as none may arrive once the focus is gone; the source has to
    // let go of everything itself. The finger ends as Canceled rather than Ended, while button 0
    // still reports its release.
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Step();
    EXPECT_TRUE(Input::GetKeyUp(Key::D));
    EXPECT_FALSE(Input::GetKey(Key::F11));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
}

// On a high-density display SDL reports the mouse in window points, fewer than the pixels.
TEST_F(SdlInputTest, MouseIsScaledFromWindowPointsToScreenPixels)
{
    Window(SDL_WINDOWEVENT_SIZE_CHANGED, 270, 480);
    MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100);
    Step();
    // The window is 270 x 480 points for 540 x 960 pixels, a factor of 2. The point (100, 100)
    // becomes (200, 200), and the flip makes y 960 - 200 = 760.
    EXPECT_EQ(Input::MousePosition(), glm::vec2(200.0f, 760.0f));
}
