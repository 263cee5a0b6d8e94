#pragma once
#include <cstddef>

namespace engine
{

/// Keeps a mixed signal below full scale. Sounds that overlap add up, and two loud ones together
/// go past what the output can hold; clipped, they crackle. Below `Ceiling` the signal passes
/// untouched. A frame (one sample per channel) that would go over it lowers the gain at once, so
/// no sample is ever above the ceiling, and the gain then comes back to 1 smoothly, over about
/// `releaseSeconds`. Both channels share the gain, so the sound stays where it was in the stereo
/// picture.
class Limiter
{
public:
    /// About -1 dB: the loudest a sample leaves the mixer.
    static constexpr float DefaultCeiling = 0.89f;

    Limiter(int sampleRate, int channels, float ceiling = DefaultCeiling, float releaseSeconds = 0.15f);

    /// Processes interleaved float samples in place; `count` is the number of samples (frames
    /// times channels).
    void Process(float* samples, std::size_t count);
    /// The gain applied to the last frame (1 when nothing needed taming).
    float Gain() const { return m_Gain; }
    float Ceiling() const { return m_Ceiling; }

private:
    int m_Channels;
    float m_Ceiling;
    /// How much of the way back to 1 the gain goes in one frame.
    float m_ReleaseStep;
    float m_Gain = 1.0f;
};

} // namespace engine
