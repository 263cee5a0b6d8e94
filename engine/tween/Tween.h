#pragma once
#include "engine/tween/Ease.h"
#include "engine/tween/ShakeMode.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenRecord.h"
#include <glm/vec3.hpp>

namespace engine
{

class Object;
class Transform;

/// Starts and stops tweens on the current world (the world of the transform for moves).
///
/// Tweens run in game time and start on their first step: that is when a move reads where it
/// starts from and a shake reads its centre and draws its swings. A tween's target (the
/// transform for moves, SetTarget otherwise) is what Complete and Kill find it by; when the
/// target or a linked object is destroyed the tween is dropped without completing. Completion
/// callbacks run after the end value is written. Moves ease OutQuad and shakes Linear unless
/// told otherwise.
class Tween
{
public:
    /// Moves the transform's world position to `target`.
    static TweenHandle Move(Transform& transform, glm::vec3 target, float duration);
    /// Moves the transform's local position to `target`.
    static TweenHandle MoveLocal(Transform& transform, glm::vec3 target, float duration);
    /// Animates any vector value from its value at the start to `end`.
    static TweenHandle To(TweenGetter getter, TweenSetter setter, glm::vec3 end, float duration);

    /// Shakes a vector value around its value at the start and returns it there exactly at the
    /// end. It makes max(2, round(vibrato × duration)) swings of equal length, the last one back
    /// to the centre; a swing's size on each axis is at most `strength` (fading towards the end
    /// with `fadeOut`); `randomness` (degrees, 0 to 180) is how far a swing may turn from the
    /// opposite of the previous one; only the axes in `axes` move.
    static TweenHandle Shake(TweenGetter getter, TweenSetter setter, float duration, glm::vec3 strength,
                             int vibrato = 10, float randomness = 90.0f, bool fadeOut = true,
                             ShakeMode mode = ShakeMode::Full, AxisMask axes = AxisMask::All);

    /// Every tween of `target` jumps to its end, each completion running once; returns how many.
    static int Complete(const Object& target);
    /// Every tween of `target` stops where it is, without completing; returns how many.
    static int Kill(const Object& target);
    static bool IsTweening(const Object& target);
};

} // namespace engine
