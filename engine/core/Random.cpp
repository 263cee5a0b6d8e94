#include "engine/core/Random.h"
#include <algorithm>

namespace engine
{

namespace
{
// PCG32 (O'Neill): small state, good statistics, and no dependence on the standard library's
// distributions, whose output differs between implementations.
struct Pcg32
{
    std::uint64_t State = 0x853c49e6748fea9bULL;
    std::uint64_t Increment = 0xda3e39cb94b95bdbULL;

    std::uint32_t Next()
    {
        const std::uint64_t old = State;
        State = old * 6364136223846793005ULL + Increment;
        const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rot = static_cast<std::uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
};

Pcg32 g_Generator;
} // namespace

void Random::InitState(std::uint64_t seed)
{
    g_Generator.State = 0;
    g_Generator.Increment = (seed << 1u) | 1u;
    g_Generator.Next();
    g_Generator.State += seed;
    g_Generator.Next();
}

std::uint32_t Random::Next()
{
    return g_Generator.Next();
}

int Random::Range(int min, int max)
{
    if (max <= min) return min;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps the pick unbiased for spans that do not divide 2^32.
    const std::uint32_t limit = static_cast<std::uint32_t>(-span) % span;
    std::uint32_t r = g_Generator.Next();
    while (r < limit)
        r = g_Generator.Next();
    return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

float Random::Value()
{
    constexpr std::uint32_t Steps = (1u << 24) - 1u;
    return static_cast<float>(g_Generator.Next() >> 8) / static_cast<float>(Steps);
}

float Random::Range(float min, float max)
{
    // min + (max - min) * t can round past max at t = 1; weighting the ends hits both exactly, and
    // the clamp keeps the rounding of the values between them inside the range.
    const float t = Value();
    const float value = (1.0f - t) * min + t * max;
    return std::clamp(value, std::min(min, max), std::max(min, max));
}

} // namespace engine
