/*
 * Maps linear progress to eased progress with one closed formula per curve and no state. ApplyEase
 * settles the two ends first, so the formulas only see values strictly between 0 and 1.
 */
#include "engine/tween/Ease.h"
#include <cmath>
#include <numbers>

namespace engine
{

namespace
{
constexpr float Overshoot = 1.70158f;
constexpr float Pi = std::numbers::pi_v<float>;

// Four parabolas that meet at height 1, with low points at 0.75, 0.9375 and 0.984375 after the
// first fall. At t = 2/2.75 the second arc gives 7.5625 × (0.5/2.75)² + 0.75 = 1, where the third
// takes over.
float OutBounce(float t)
{
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d)
    {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d)
    {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
} // namespace

float ApplyEase(Ease ease, float t)
{
    // Written as a negation so that NaN also gives 0.
    if (!(t > 0.0f)) return 0.0f;
    // The formulas alone would miss the ends slightly: OutElastic at 1 comes to about 1.0005.
    if (t >= 1.0f) return 1.0f;
    switch (ease)
    {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2.0f - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic:
        return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InBack:
        // Negative early on: t = 0.5 gives about -0.088.
        return t * t * ((Overshoot + 1.0f) * t - Overshoot);
    case Ease::OutBack:
    {
        const float u = t - 1.0f;
        return 1.0f + u * u * ((Overshoot + 1.0f) * u + Overshoot);
    }
    case Ease::InOutBack:
    {
        // Both halves reach 0.5 at t = 0.5 whatever `s` is, so changing the factor cannot open a
        // jump in the middle.
        constexpr float s = Overshoot * 1.525f;
        const float u = 2.0f * t;
        if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
        const float v = u - 2.0f;
        return 0.5f * (v * v * ((s + 1.0f) * v + s) + 2.0f);
    }
    case Ease::InSine:
        return 1.0f - std::cos(t * Pi / 2.0f);
    case Ease::OutSine:
        return std::sin(t * Pi / 2.0f);
    case Ease::InOutSine:
        return -(std::cos(Pi * t) - 1.0f) / 2.0f;
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InElastic:
        return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * (2.0f * Pi / 3.0f));
    case Ease::OutElastic:
        return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * (2.0f * Pi / 3.0f)) + 1.0f;
    }
    // Reached only by a value outside the enumerators, which then runs linearly.
    return t;
}

} // namespace engine
