/*
 * Checks ApplyEase at its ends, outside its range and at hand-computed points along the curves.
 */
#include "engine/tween/Ease.h"
#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne)
{
    // Walks the enum by value, so it needs gapless enumerators from Linear to OutElastic; an ease
    // placed after OutElastic would not be tested.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::OutElastic); ++e)
    {
        const auto ease = static_cast<Ease>(e);
        // Compared exactly, so that a finished tween can land on its target. Times outside 0 to 1
        // are clamped.
        EXPECT_EQ(ApplyEase(ease, 0.0f), 0.0f) << e;
        EXPECT_EQ(ApplyEase(ease, 1.0f), 1.0f) << e;
        EXPECT_EQ(ApplyEase(ease, -0.5f), 0.0f) << e;
        EXPECT_EQ(ApplyEase(ease, 1.5f), 1.0f) << e;
    }
}

TEST(Ease, KnownValues)
{
    const struct
    {
        Ease Curve;
        float T;
        // InOutQuad at 0.75, for example, is 1 - 2 * 0.25 * 0.25 = 0.875, and InBack at 0.3 comes
        // to about -0.08.
        float Expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBack, 0.3f, 0.09f * (2.70158f * 0.3f - 1.70158f)},          // below 0: backs away
        {Ease::OutBack, 0.7f, 1.0f + 0.09f * (-2.70158f * 0.3f + 1.70158f)}, // above 1: overshoots
        {Ease::InOutBack, 0.5f, 0.5f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ApplyEase(c.Curve, c.T), c.Expected, 1e-5f) << static_cast<int>(c.Curve) << " at " << c.T;
    EXPECT_LT(ApplyEase(Ease::InBack, 0.3f), 0.0f);
    EXPECT_GT(ApplyEase(Ease::OutBack, 0.7f), 1.0f);
}
