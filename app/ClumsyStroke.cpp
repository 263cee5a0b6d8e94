#include "ClumsyStroke.h"
#include <random>

namespace
{
/// Numbers drawn the same way everywhere: 24 random bits to [0, 1).
class Draw
{
public:
    explicit Draw(std::uint64_t seed) : m_Rng(seed) {}
    float Unit() { return static_cast<float>(m_Rng() >> 40) / static_cast<float>(1u << 24); }
    float Range(float min, float max) { return min + (max - min) * Unit(); }
    /// Roughly normal, mean 0 and the given spread: four uniforms summed (no library maths, so
    /// every platform draws the same).
    float Spread(float sigma)
    {
        const float sum = Unit() + Unit() + Unit() + Unit();
        return (sum - 2.0f) * 1.7320508f * sigma;
    }

private:
    std::mt19937_64 m_Rng;
};
} // namespace

std::vector<ClumsyStroke> ClumsyStroke::Set(std::uint64_t seed, int count)
{
    std::vector<ClumsyStroke> strokes;
    strokes.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
    {
        // Each stroke from its own stream: asking for more strokes keeps the first ones.
        Draw draw(seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(i) * 0xBF58476D1CE4E5B9ull + 1u);
        ClumsyStroke s;
        s.Drift = draw.Range(-10.0f, 10.0f);
        s.Delay = draw.Range(0.45f, 2.6f);
        const float kind = draw.Unit();
        s.Target = kind < 0.25f ? Aim::Keeper : kind < 0.4f ? Aim::Centre : Aim::Spot;
        s.Across = draw.Range(-1.05f, 1.05f);
        s.Up = draw.Range(0.1f, 1.0f);
        s.MissX = draw.Spread(0.035f);
        s.MissY = draw.Spread(0.02f);
        s.StartSide = draw.Spread(0.06f);
        s.StartHeight = draw.Range(0.05f, 0.4f);
        s.Downward = draw.Unit() < 0.1f;
        s.Duration = draw.Range(0.12f, 0.55f);
        strokes.push_back(s);
    }
    return strokes;
}
