/*
 * Checks the seeded generator for repeatable sequences and for the exact ends of its integer and
 * float ranges; the generator is reached through static calls and keeps its state between them, so
 * the tests seed it before drawing.
 */
#include "engine/core/Random.h"
#include <gtest/gtest.h>
#include <vector>

using engine::Random;

namespace
{
// Seeds whose first draw is the lowest and the highest of Value's steps.
constexpr std::uint64_t SeedOfLowestStep = 55392234;
constexpr std::uint64_t SeedOfHighestStep = 26551481;

// Seeds anew on each call, so the result depends on the arguments alone and not on earlier draws.
std::vector<std::uint32_t> Draws(std::uint64_t seed, int count)
{
    Random::InitState(seed);
    std::vector<std::uint32_t> out;
    for (int i = 0; i < count; ++i)
        out.push_back(Random::Next());
    return out;
}
} // namespace

TEST(RandomTest, TheSameSeedGivesTheSameSequence)
{
    EXPECT_EQ(Draws(42, 16), Draws(42, 16));
    EXPECT_NE(Draws(42, 16), Draws(43, 16));
}

TEST(RandomTest, IntegerRangeExcludesTheUpperBound)
{
    Random::InitState(7);
    bool seen[5] = {};
    for (int i = 0; i < 1000; ++i)
    {
        const int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        // Shifts -2..2 onto the indices 0..4; the asserts above stop the test before a stray value
        // could write outside the array.
        seen[v + 2] = true;
    }
    for (bool s : seen)
        EXPECT_TRUE(s);
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(Random::Range(3, 3), 3);
    EXPECT_EQ(Random::Range(5, 1), 5);
}

TEST(RandomTest, FloatRangeMapsTheLowestAndHighestStepsOntoItsEnds)
{
    Random::InitState(SeedOfLowestStep);
    EXPECT_EQ(Random::Value(), 0.0f);
    Random::InitState(SeedOfHighestStep);
    // Value includes 1.0, unlike the many generators that stop just below it.
    EXPECT_EQ(Random::Value(), 1.0f);

    // Most of these ends do not survive min + (max - min) * 1 in float arithmetic.
    const std::pair<float, float> ranges[] = {
        {-1.0f, 0.7f}, {4.44f, 14.464f}, {4.81f, 15.611f}, {2.5f, 7.5f}};
    for (const auto& [min, max] : ranges)
    {
        SCOPED_TRACE(std::to_string(min) + ".." + std::to_string(max));
        Random::InitState(SeedOfLowestStep);
        EXPECT_EQ(Random::Range(min, max), min);
        // Seeded again because the draw above has moved the state on, and only the first draw
        // after this seed is the highest step.
        Random::InitState(SeedOfHighestStep);
        EXPECT_EQ(Random::Range(min, max), max);
        Random::InitState(9);
        for (int i = 0; i < 200; ++i)
        {
            const float v = Random::Range(min, max);
            ASSERT_GE(v, min);
            ASSERT_LE(v, max);
        }
    }
}
