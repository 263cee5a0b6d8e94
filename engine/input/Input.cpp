/*
 * Turns queued input events into one state that stays put for the whole frame and answers queries
 * from it. BeginFrame drives the flow: it clears last frame's changes, collects events into a
 * queue, applies them in order until one would change a control twice, then marks moved touches
 * and smooths the key axes. All functions share the single State behind S(), with no locking.
 * Mouse button 0 and finger 0 meet in the same button and pointer position, and ButtonFromTouch
 * remembers which of them pressed it. Axis queries read the smoothed values for keys and the
 * frame's drag for pointers.
 */
#include "engine/input/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSampler.h"
#include <algorithm>
#include <string>

namespace engine
{

namespace
{
constexpr int ButtonCount = 3;
constexpr std::size_t KeyCount = static_cast<std::size_t>(Key::Count);
constexpr int PrimaryFinger = 0;

/// A button or a key across one frame.
struct Control
{
    bool Held = false;
    bool Pressed = false;  ///< went down this frame
    bool Released = false; ///< went up this frame

    // Either flag blocks a further change until AgeLastFrame clears both.
    bool ChangedThisFrame() const { return Pressed || Released; }
};

struct State
{
    std::unique_ptr<InputSource> Source;
    InputSettings Settings = InputSettings::Defaults();
    // Runs parallel to Settings.Axes, one value per axis, and must be declared after Settings
    // because its initial size comes from there. Entries of pointer axes are not smoothed and stay
    // 0.
    std::vector<float> AxisValues = std::vector<float>(Settings.Axes.size(), 0.0f);
    /// Collected events not applied yet: the tail of a frame that held a second change of a control.
    std::vector<InputEvent> Pending;
    Control Buttons[ButtonCount];
    Control Keys[KeyCount];
    /// Button 0 is held because finger 0 is down (not because of the mouse).
    bool ButtonFromTouch = false;
    glm::vec2 MousePosition{0.0f};
    glm::vec2 PointerDelta{0.0f};
    std::vector<Touch> Touches; ///< ordered by FingerId
    std::vector<std::string> WarnedAxes;
};

State& S()
{
    static State state;
    return state;
}

bool IsGone(const Touch& touch)
{
    return touch.Phase == TouchPhase::Ended || touch.Phase == TouchPhase::Canceled;
}
bool ChangedThisFrame(const Touch& touch)
{
    return touch.Phase == TouchPhase::Began || IsGone(touch);
}

Touch* FindTouch(int fingerId)
{
    for (Touch& touch : S().Touches)
        if (touch.FingerId == fingerId) return &touch;
    return nullptr;
}

bool IsMouse(const InputEvent& e)
{
    return e.PointerId < 0;
}
bool ValidButton(int button)
{
    return button >= 0 && button < ButtonCount;
}
bool ValidKey(Key key)
{
    return key != Key::None && static_cast<std::size_t>(key) < KeyCount;
}
// Indexes with no range check, so the key must be one that ValidKey accepts.
Control& KeyControl(Key key)
{
    return S().Keys[static_cast<std::size_t>(key)];
}

void Press(Control& control)
{
    control.Held = true;
    control.Pressed = true;
}

void Release(Control& control)
{
    control.Held = false;
    control.Released = true;
}

bool AnythingChangedThisFrame()
{
    State& s = S();
    for (const Control& c : s.Buttons)
        if (c.ChangedThisFrame()) return true;
    for (const Control& c : s.Keys)
        if (c.ChangedThisFrame()) return true;
    for (const Touch& t : s.Touches)
        if (ChangedThisFrame(t)) return true;
    return false;
}

/// False when applying `e` now would change a control a second time this frame.
bool CanApplyThisFrame(const InputEvent& e)
{
    State& s = S();
    switch (e.Kind)
    {
    case InputEvent::Type::PointerDown:
    case InputEvent::Type::PointerUp:
    case InputEvent::Type::PointerCancel:
        // An event for an unknown button passes here so that it cannot hold up the queue;
        // ApplyMouse then drops it.
        if (IsMouse(e)) return !ValidButton(e.Button) || !s.Buttons[e.Button].ChangedThisFrame();
        // A finger that lifted this frame stays in the list until AgeLastFrame, so a new press
        // with the same id waits for the next frame. Finger 0 must also wait for button 0, which
        // the mouse may have changed.
        if (const Touch* touch = FindTouch(e.PointerId); touch && ChangedThisFrame(*touch)) return false;
        return e.PointerId != PrimaryFinger || !s.Buttons[0].ChangedThisFrame();
    case InputEvent::Type::KeyDown:
    case InputEvent::Type::KeyUp:
        return !ValidKey(e.KeyCode) || !KeyControl(e.KeyCode).ChangedThisFrame();
    case InputEvent::Type::ReleaseAll:
        // This event can change every held control at once, so it waits until none has changed in
        // this frame.
        return !AnythingChangedThisFrame();
    case InputEvent::Type::PointerMove:
        return true;
    }
    return true;
}

/// Moves the primary pointer; only a pointer that is held drags (a hovering mouse moves it without
/// dragging).
void MovePrimary(glm::vec2 position, bool held)
{
    State& s = S();
    // The delta needs the old position, so it is added before the position is overwritten. Held at
    // (10, 10), a move to (15, 12) adds (5, 2).
    if (held) s.PointerDelta += position - s.MousePosition;
    s.MousePosition = position;
}

/// The primary pointer goes down: a drag starts here, so movement earlier in this frame (the mouse
/// hovering over from wherever it was) is not part of it.
void StartDrag(glm::vec2 position)
{
    State& s = S();
    s.MousePosition = position;
    s.PointerDelta = glm::vec2(0.0f);
}

void ApplyMouse(const InputEvent& e)
{
    State& s = S();
    if (e.Kind == InputEvent::Type::PointerMove)
    {
        MovePrimary(e.Position, s.Buttons[0].Held);
        return;
    }
    if (!ValidButton(e.Button)) return;
    Control& button = s.Buttons[e.Button];
    if (e.Kind == InputEvent::Type::PointerDown)
    {
        // A press lands where the pointer is; jumping there is not a drag.
        if (e.Button == 0 && !button.Held)
            StartDrag(e.Position);
        else
            s.MousePosition = e.Position;
        if (!button.Held) Press(button);
        return;
    }
    // Moves before releasing, so that the last stretch up to the release point still counts as
    // drag while button 0 is held.
    MovePrimary(e.Position, s.Buttons[0].Held);
    // A release without a matching press is ignored, so Released is not reported for a button that
    // was up.
    if (button.Held)
    {
        Release(button);
        // If a finger had pressed the button, its later lift now finds the flag cleared and does
        // not release the button again.
        if (e.Button == 0) s.ButtonFromTouch = false;
    }
}

void ApplyTouch(const InputEvent& e)
{
    State& s = S();
    Touch* touch = FindTouch(e.PointerId);
    const bool primary = e.PointerId == PrimaryFinger;
    switch (e.Kind)
    {
    case InputEvent::Type::PointerDown:
    {
        if (touch) break; // already down: nothing new
        Touch added;
        added.FingerId = e.PointerId;
        added.Phase = TouchPhase::Began;
        added.Position = e.Position;
        // Inserting before the first larger id keeps the list sorted: with fingers 0 and 2 down,
        // finger 1 goes between them.
        const auto at = std::find_if(s.Touches.begin(), s.Touches.end(),
                                     [&](const Touch& t) { return t.FingerId > e.PointerId; });
        s.Touches.insert(at, added);
        if (primary)
        {
            // When the mouse already holds the button, the finger only moves the pointer, and the
            // drag collected so far is kept. ButtonFromTouch stays false, so lifting the finger
            // leaves the mouse's press alone.
            if (s.Buttons[0].Held)
                s.MousePosition = e.Position;
            else
                StartDrag(e.Position);
            if (!s.Buttons[0].Held)
            {
                Press(s.Buttons[0]);
                s.ButtonFromTouch = true;
            }
        }
        return;
    }
    case InputEvent::Type::PointerMove:
    case InputEvent::Type::PointerUp:
    case InputEvent::Type::PointerCancel:
        // An ended or canceled touch is still listed for the rest of its frame, but its position
        // and phase are final.
        if (!touch || IsGone(*touch)) return;
        // Adds up over the frame: moves from x 0 to 3 and then to 5 give 3 + 2 = 5.
        touch->DeltaPosition += e.Position - touch->Position;
        touch->Position = e.Position;
        if (primary) MovePrimary(e.Position, true);
        if (e.Kind == InputEvent::Type::PointerMove) return;
        touch->Phase = e.Kind == InputEvent::Type::PointerUp ? TouchPhase::Ended : TouchPhase::Canceled;
        if (primary && s.ButtonFromTouch && s.Buttons[0].Held)
        {
            Release(s.Buttons[0]);
            s.ButtonFromTouch = false;
        }
        return;
    default:
        return;
    }
}

// Releases only what is held, so controls that were already up report no release. Touches are
// canceled rather than ended, and remain listed for this frame so that the cancellation can be
// seen.
void ReleaseAll()
{
    State& s = S();
    for (Control& key : s.Keys)
        if (key.Held) Release(key);
    for (Control& button : s.Buttons)
        if (button.Held) Release(button);
    s.ButtonFromTouch = false;
    for (Touch& touch : s.Touches)
        if (!IsGone(touch)) touch.Phase = TouchPhase::Canceled;
}

void Apply(const InputEvent& e)
{
    switch (e.Kind)
    {
    case InputEvent::Type::KeyDown:
        if (ValidKey(e.KeyCode) && !KeyControl(e.KeyCode).Held) Press(KeyControl(e.KeyCode));
        return;
    case InputEvent::Type::KeyUp:
        if (ValidKey(e.KeyCode) && KeyControl(e.KeyCode).Held) Release(KeyControl(e.KeyCode));
        return;
    case InputEvent::Type::ReleaseAll:
        ReleaseAll();
        return;
    default:
        if (IsMouse(e))
            ApplyMouse(e);
        else
            ApplyTouch(e);
    }
}

// Clears what lasts a single frame and keeps Held. Touches that went away last frame are erased
// first, so the rest can all restart as Stationary with no movement.
void AgeLastFrame()
{
    State& s = S();
    for (Control& c : s.Buttons)
        c.Pressed = c.Released = false;
    for (Control& c : s.Keys)
        c.Pressed = c.Released = false;
    std::erase_if(s.Touches, IsGone);
    for (Touch& touch : s.Touches)
    {
        touch.Phase = TouchPhase::Stationary;
        touch.DeltaPosition = glm::vec2(0.0f);
    }
    s.PointerDelta = glm::vec2(0.0f);
}

// Several held keys on one side count once, and keys held on both sides cancel out: 1 - 1 = 0.
float RawKeys(const InputSettings::Axis& axis)
{
    const auto anyHeld = [](const std::vector<Key>& keys)
    {
        for (Key key : keys)
            if (KeyControl(key).Held) return true;
        return false;
    };
    return (anyHeld(axis.Positive) ? 1.0f : 0.0f) - (anyHeld(axis.Negative) ? 1.0f : 0.0f);
}

float RawValue(const InputSettings::Axis& axis)
{
    if (axis.Type == InputSettings::AxisType::Keys) return RawKeys(axis);
    const State& s = S();
    // Scaling by height makes a drag over the same share of the screen give the same value. With a
    // reference height of 960, a screen height of 1920 and sensitivity 0.1, 100 pixels give 100 *
    // 0.5 * 0.1 = 5.
    const float scale = s.Settings.ReferenceHeight / static_cast<float>(Screen::Height()) * axis.Sensitivity;
    return s.PointerDelta[axis.PointerAxis] * scale;
}

void SmoothKeyAxes(float deltaTime)
{
    State& s = S();
    for (std::size_t i = 0; i < s.Settings.Axes.size(); ++i)
    {
        const InputSettings::Axis& axis = s.Settings.Axes[i];
        if (axis.Type != InputSettings::AxisType::Keys) continue;
        float& value = s.AxisValues[i];
        const float raw = RawKeys(axis);
        // Zero means no key or both sides held; either way the value goes back to rest at the
        // Gravity rate.
        if (raw == 0.0f)
        {
            value = math::MoveTowards(value, 0.0f, axis.Gravity * deltaTime);
            continue;
        }
        // The product is negative only when the value and the keys point opposite ways. At 0.6
        // with raw -1 it is -0.6, so the turn starts from 0 instead of first working off the 0.6.
        if (axis.Snap && value * raw < 0.0f) value = 0.0f;
        // The step grows with frame time: sensitivity 3 and 0.1 seconds give 0.3.
        value = math::MoveTowards(value, raw, axis.Sensitivity * deltaTime);
    }
}

int FindAxis(std::string_view name)
{
    State& s = S();
    for (std::size_t i = 0; i < s.Settings.Axes.size(); ++i)
        if (s.Settings.Axes[i].Name == name) return static_cast<int>(i);
    // Axes are usually asked for every frame, so each unknown name is remembered and logged once
    // until Configure clears the list.
    if (std::find(s.WarnedAxes.begin(), s.WarnedAxes.end(), name) == s.WarnedAxes.end())
    {
        s.WarnedAxes.emplace_back(name);
        Log::Error("Input: no axis named '" + std::string(name) + "' in Input.json");
    }
    return -1;
}
} // namespace

void Input::SetSource(std::unique_ptr<InputSource> source)
{
    S().Source = std::move(source);
}

InputSource* Input::Source()
{
    // The state keeps ownership; the pointer is good until the next SetSource or Reset.
    return S().Source.get();
}

void Input::Configure(InputSettings settings)
{
    State& s = S();
    s.Settings = std::move(settings);
    // Sized to the new axes, since values are looked up by axis index; every key axis restarts at
    // 0.
    s.AxisValues.assign(s.Settings.Axes.size(), 0.0f);
    s.WarnedAxes.clear();
}

const InputSettings& Input::CurrentSettings()
{
    return S().Settings;
}

void Input::Attach(World& world)
{
    world.Extension<InputSampler>();
}

void Input::BeginFrame(double time, float deltaTime)
{
    State& s = S();
    // Must come before any event is applied: last frame's flags would otherwise block new changes
    // and be reported twice.
    AgeLastFrame();
    if (s.Source) s.Source->Collect(time, s.Pending);

    std::size_t applied = 0;
    // Stops at the first event that has to wait, and everything behind it waits too, which keeps
    // the order. For button down, button up and key down in one batch, this frame takes the first
    // and the next frame takes the other two.
    while (applied < s.Pending.size() && CanApplyThisFrame(s.Pending[applied]))
        Apply(s.Pending[applied++]);
    s.Pending.erase(s.Pending.begin(), s.Pending.begin() + static_cast<std::ptrdiff_t>(applied));

    // Decided after all events, from the net movement: a finger that goes out and back to its
    // start stays Stationary. Began, Ended and Canceled are left as they are.
    for (Touch& touch : s.Touches)
        if (touch.Phase == TouchPhase::Stationary && touch.DeltaPosition != glm::vec2(0.0f))
            touch.Phase = TouchPhase::Moved;
    // Runs last so that keys pressed in this frame already move their axes.
    SmoothKeyAxes(deltaTime);
}

void Input::Reset()
{
    State& s = S();
    s.Source.reset();
    s.Pending.clear();
    for (Control& c : s.Buttons)
        c = Control{};
    for (Control& c : s.Keys)
        c = Control{};
    s.ButtonFromTouch = false;
    s.MousePosition = glm::vec2(0.0f);
    s.PointerDelta = glm::vec2(0.0f);
    s.Touches.clear();
    // Also resets the axis values and the list of names already warned about.
    Configure(InputSettings::Defaults());
}

bool Input::GetMouseButtonDown(int button)
{
    return ValidButton(button) && S().Buttons[button].Pressed;
}

bool Input::GetMouseButton(int button)
{
    // A press released again in the same frame cannot happen (see the class comment), so the
    // frame of a release reads as no longer held.
    return ValidButton(button) && S().Buttons[button].Held;
}

bool Input::GetMouseButtonUp(int button)
{
    return ValidButton(button) && S().Buttons[button].Released;
}

glm::vec2 Input::MousePosition()
{
    return S().MousePosition;
}

glm::vec2 Input::PointerDelta()
{
    return S().PointerDelta;
}

int Input::TouchCount()
{
    return static_cast<int>(S().Touches.size());
}

Touch Input::GetTouch(int index)
{
    const auto& touches = S().Touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) return Touch{};
    return touches[static_cast<std::size_t>(index)];
}

bool Input::GetKey(Key key)
{
    return ValidKey(key) && KeyControl(key).Held;
}

bool Input::GetKeyDown(Key key)
{
    return ValidKey(key) && KeyControl(key).Pressed;
}

bool Input::GetKeyUp(Key key)
{
    return ValidKey(key) && KeyControl(key).Released;
}

float Input::GetAxis(std::string_view name)
{
    const int index = FindAxis(name);
    if (index < 0) return 0.0f;
    const State& s = S();
    const InputSettings::Axis& axis = s.Settings.Axes[static_cast<std::size_t>(index)];
    // Pointer axes skip both smoothing and Dead, so GetAxis and GetAxisRaw agree for them.
    if (axis.Type == InputSettings::AxisType::Pointer) return RawValue(axis);
    const float value = s.AxisValues[static_cast<std::size_t>(index)];
    // Hides small leftovers near rest; a value exactly at Dead still passes.
    return std::abs(value) < axis.Dead ? 0.0f : value;
}

float Input::GetAxisRaw(std::string_view name)
{
    const int index = FindAxis(name);
    if (index < 0) return 0.0f;
    return RawValue(S().Settings.Axes[static_cast<std::size_t>(index)]);
}

} // namespace engine
