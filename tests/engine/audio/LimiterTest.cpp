#include "engine/audio/Limiter.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using engine::Limiter;

namespace
{
constexpr int Rate = 44100;

/// `seconds` of a stereo sine of `amplitude` (both channels alike).
std::vector<float> Sine(float amplitude, double seconds, double hertz = 220.0)
{
    std::vector<float> samples;
    const int frames = static_cast<int>(seconds * Rate);
    for (int i = 0; i < frames; ++i)
    {
        const float v = amplitude * static_cast<float>(std::sin(2.0 * 3.14159265358979 * hertz * i / Rate));
        samples.push_back(v);
        samples.push_back(v);
    }
    return samples;
}

float Peak(const std::vector<float>& samples, std::size_t from = 0)
{
    float peak = 0.0f;
    for (std::size_t i = from; i < samples.size(); ++i)
        peak = std::max(peak, std::abs(samples[i]));
    return peak;
}
} // namespace

// Two kicks' worth of sound at once (each near full scale) never leave the limiter above its
// ceiling, while a sound that fits passes exactly as it was.
TEST(Limiter, KeepsOverlapsBelowFullScaleAndLeavesQuietSoundAlone)
{
    const struct
    {
        const char* Name;
        float Amplitude;
    } cases[] = {{"one loud sound", 0.85f}, {"two loud sounds together", 1.7f}, {"five at once", 4.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Limiter limiter(Rate, 2);
        std::vector<float> mix = Sine(c.Amplitude, 0.5);
        const std::vector<float> dry = mix;
        // In the mixer's own blocks of 1024 frames.
        for (std::size_t at = 0; at < mix.size(); at += 2048)
            limiter.Process(mix.data() + at, std::min<std::size_t>(2048, mix.size() - at));
        EXPECT_LE(Peak(mix), Limiter::DefaultCeiling + 1e-6f);
        if (c.Amplitude <= Limiter::DefaultCeiling)
        {
            EXPECT_EQ(mix, dry);
        }
        else
        {
            EXPECT_GT(Peak(mix), 0.8f * Limiter::DefaultCeiling) << "tamed, not silenced";
        }
    }
}

// After a loud moment the gain comes back: a quiet sound a second later is heard at its own level.
TEST(Limiter, RecoversAfterALoudMoment)
{
    Limiter limiter(Rate, 2);
    std::vector<float> loud = Sine(2.0f, 0.2);
    limiter.Process(loud.data(), loud.size());
    EXPECT_LT(limiter.Gain(), 0.5f);
    std::vector<float> quiet = Sine(0.3f, 1.0);
    limiter.Process(quiet.data(), quiet.size());
    EXPECT_GT(limiter.Gain(), 0.999f);
    EXPECT_NEAR(Peak(quiet, quiet.size() / 2), 0.3f, 0.001f);
}
