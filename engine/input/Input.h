#pragma once
#include "engine/input/InputSettings.h"
#include "engine/input/InputSource.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"
#include <glm/vec2.hpp>
#include <memory>
#include <string_view>

namespace engine
{

class World;

/// What the player is doing with pointer, touches and keys, sampled once at the start of every
/// frame so that every component in that frame sees the same state.
///
/// Screen space is pixels, origin bottom-left, y up (see Screen). The primary pointer is mouse
/// button 0 or the first finger (finger 0): a touch presses, holds and releases button 0 and drags
/// MousePosition along with it. For a pointer-over-UI test, the mouse is pointer id -1 and
/// fingers are their FingerId.
///
/// Within one frame a control changes at most once: when a press and its release arrive in the
/// same frame (a quick tap), the release and everything after it wait for the next frame, so the
/// press is always seen for a frame of its own.
class Input
{
public:
    /// The source read at every frame's start; null reads nothing (everything released).
    static void SetSource(std::unique_ptr<InputSource> source);
    static InputSource* Source();

    /// Replaces the named axes (the application passes InputSettings::FromJson of Input.json);
    /// until then InputSettings::Defaults() applies.
    static void Configure(InputSettings settings);
    static const InputSettings& CurrentSettings();

    /// Samples input at the start of each of `world`'s frames (FramePhase::Input).
    static void Attach(World& world);
    /// Samples the source for the frame that starts at game time `time`; `deltaTime` is the real
    /// time since the last frame, which smooths the key axes. Attach calls it for you.
    static void BeginFrame(double time, float deltaTime);
    /// Back to nothing held, no source, default axes (tests).
    static void Reset();

    /// Pressed during this frame. Buttons: 0 left (or the primary touch), 1 right, 2 middle.
    static bool GetMouseButtonDown(int button);
    /// Held in this frame (including the frame of the press).
    static bool GetMouseButton(int button);
    /// Released during this frame.
    static bool GetMouseButtonUp(int button);
    /// The pointer in pixels, origin bottom-left; stays where it was last seen.
    static glm::vec2 MousePosition();
    /// Movement of the primary pointer while held (a drag) since the last frame, in pixels. A
    /// pointer moving while up (a hovering mouse) does not drag, and a press starts afresh: neither
    /// the jump to where it lands nor any hovering earlier in its frame is movement.
    static glm::vec2 PointerDelta();

    /// Fingers down this frame, including those that lifted this frame.
    static int TouchCount();
    /// Touch by index in [0, TouchCount()), ordered by FingerId; an out-of-range index gives
    /// a Touch with FingerId -1 and phase Canceled.
    static Touch GetTouch(int index);

    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);

    /// A named axis of Input.json, smoothed for keys axes; 0 for an unknown name (logged once).
    static float GetAxis(std::string_view name);
    /// The same without smoothing: -1, 0 or 1 for keys axes.
    static float GetAxisRaw(std::string_view name);
};

} // namespace engine
