/*
 * Scales each interleaved frame by one shared gain, which drops at once on a peak and recovers
 * exponentially towards 1. The gain carries over between Process calls.
 */
#include "engine/audio/Limiter.h"
#include <algorithm>
#include <cmath>

namespace engine
{

Limiter::Limiter(int sampleRate, int channels, float ceiling, float releaseSeconds)
    : m_Channels(std::max(channels, 1)), m_Ceiling(std::clamp(ceiling, 0.01f, 1.0f))
{
    // The gain closes about 63 % of its distance to 1 every release time constant.
    const float frames = std::max(releaseSeconds, 1e-4f) * static_cast<float>(std::max(sampleRate, 1));
    m_ReleaseStep = 1.0f - std::exp(-1.0f / frames);
}

void Limiter::Process(float* samples, std::size_t count)
{
    const std::size_t channels = static_cast<std::size_t>(m_Channels);
    for (std::size_t frame = 0; frame + channels <= count; frame += channels)
    {
        float peak = 0.0f;
        for (std::size_t c = 0; c < channels; ++c)
            peak = std::max(peak, std::abs(samples[frame + c]));
        m_Gain += (1.0f - m_Gain) * m_ReleaseStep;
        // Tested after the recovery step, so this very frame obeys the ceiling: at 0.89, a peak of
        // 1.78 sets the gain to 0.5.
        if (peak * m_Gain > m_Ceiling) m_Gain = m_Ceiling / peak;
        for (std::size_t c = 0; c < channels; ++c)
            samples[frame + c] *= m_Gain;
    }
}

} // namespace engine
