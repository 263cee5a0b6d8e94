#pragma once
#include <cstdint>

namespace engine
{

/// Shapes of a tween's progress over its duration.
enum class Ease : std::uint8_t
{
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack, ///< backs away first (overshoot 1.70158), then accelerates into the end
    OutBack,
    InOutBack,
    InSine,
    OutSine,
    InOutSine,
    OutBounce,
    InElastic,
    OutElastic,
};

/// Eased progress for linear progress `t` in [0, 1] (clamped). Every ease gives exactly 0 at 0
/// and exactly 1 at 1; the back and elastic eases leave [0, 1] in between.
float ApplyEase(Ease ease, float t);

} // namespace engine
