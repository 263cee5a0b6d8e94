#pragma once
#include <cstdint>

namespace engine
{

/// The game's one random stream: seedable, and the same sequence on every platform.
class Random
{
public:
    static void InitState(std::uint64_t seed);
    /// Uniform integer in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    /// Uniform float in [min, max], both ends included.
    static float Range(float min, float max);
    /// Uniform float in [0, 1], both ends included.
    static float Value();
    /// Raw 32 random bits.
    static std::uint32_t Next();
};

} // namespace engine
