/*
 * Draws from an integer and a float range under a fixed seed and checks that the integer upper end
 * is excluded.
 */
#include "core/MinMax.h"
#include "engine/core/Random.h"
#include <gtest/gtest.h>

TEST(MinMaxTest, RandomPicksStayInsideTheirRangesAndEqualEndsReturnThatValue)
{
    engine::Random::InitState(7);
    EXPECT_EQ(IntMinMax(3, 3).GetRandom(), 3);
    EXPECT_EQ(FloatMinMax(2, 2).GetRandom(), 2.0f);
    const IntMinMax dice(1, 7);
    const FloatMinMax unit(-1.0f, 1.0f);
    // Seeing both 1 and 6 shows the range 1 to 7 is used up to its last allowed value.
    bool sawOne = false, sawSix = false;
    for (int i = 0; i < 2000; ++i)
    {
        const int roll = dice.GetRandom();
        ASSERT_GE(roll, 1);
        ASSERT_LT(roll, 7);
        sawOne |= roll == 1;
        sawSix |= roll == 6;
        const float f = unit.GetRandom();
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawOne && sawSix);
    // The pair is kept as authored.
    const IntMinMax reversed(5, 2);
    EXPECT_EQ(reversed.Min(), 5);
    EXPECT_EQ(reversed.Max(), 2);
}
