#pragma once
#include <cstdint>

namespace engine
{

/// How far each swing of a shake may stray from straight back-and-forth.
enum class ShakeMode : std::uint8_t
{
    /// Each swing heads back the way the last one came, turned by a random angle of up to the
    /// shake's randomness.
    Full,
    /// As Full, turned by at most half the randomness: an even wobble along one line.
    Harmonic,
};

/// Which components of a vector a shake may move (bits; combine with |).
enum class AxisMask : std::uint8_t
{
    None = 0,
    X = 1,
    Y = 2,
    Z = 4,
    All = 7,
};

constexpr AxisMask operator|(AxisMask a, AxisMask b)
{
    return static_cast<AxisMask>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool HasAxis(AxisMask mask, int component)
{
    return (static_cast<std::uint8_t>(mask) >> component) & 1u;
}

} // namespace engine
