/*
 * Supplies the parts from which sounds are built: noise, two filters, envelopes, an echo, a bell,
 * mixing, peak scaling and a WAV writer. Noise and filters carry state from sample to sample, so
 * each sound needs its own instances, fed in time order. Buffers hold floats that may pass 1 while
 * layers are added; WriteWav clips whatever still does.
 */
#include "Synth.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace synth
{

int Samples(float seconds)
{
    return static_cast<int>(std::lround(seconds * SampleRate));
}

Buffer Silence(float seconds)
{
    return Buffer(static_cast<std::size_t>(Samples(seconds)), 0.0f);
}

// A xorshift generator: the state must not be zero, since zero would stay zero for ever. Dividing
// by 2^31 and subtracting 1 maps the state to -1..1.
float Noise::Next()
{
    m_State ^= m_State << 13;
    m_State ^= m_State >> 17;
    m_State ^= m_State << 5;
    return static_cast<float>(m_State) / 2147483648.0f - 1.0f;
}

void LowPass::SetCutoff(float cutoffHz)
{
    const float rc = 1.0f / (2.0f * Pi * cutoffHz);
    const float dt = 1.0f / SampleRate;
    m_Alpha = dt / (rc + dt);
}

float LowPass::Process(float x)
{
    // Moves the output a fixed fraction of the way towards the input, so fast changes are
    // flattened.
    m_State += m_Alpha * (x - m_State);
    return m_State;
}

// Only the coefficients change, not the stored samples, so the band can be swept during a sound
// without a break.
void BandPass::Set(float centreHz, float q)
{
    const float w0 = 2.0f * Pi * centreHz / SampleRate;
    const float alpha = std::sin(w0) / (2.0f * q);
    const float a0 = 1.0f + alpha;
    m_B0 = alpha / a0;
    m_B2 = -alpha / a0;
    m_A1 = -2.0f * std::cos(w0) / a0;
    m_A2 = (1.0f - alpha) / a0;
}

float BandPass::Process(float x)
{
    const float y = m_B0 * x + m_B2 * m_X2 - m_A1 * m_Y1 - m_A2 * m_Y2;
    // The older value must be saved before the newer one replaces it.
    m_X2 = m_X1;
    m_X1 = x;
    m_Y2 = m_Y1;
    m_Y1 = y;
    return y;
}

float Percussive(float t, float attack, float decay)
{
    if (t < 0.0f) return 0.0f;
    if (t < attack) return t / attack;
    // Starts at 1, where the attack ends, and falls to about 0.37 after each further `decay`
    // seconds.
    return std::exp(-(t - attack) / decay);
}

float Trapezoid(float t, float length, float attack, float release)
{
    if (t < 0.0f || t > length) return 0.0f;
    if (t < attack) return t / attack;
    if (t > length - release) return (length - t) / release;
    return 1.0f;
}

void Echo(Buffer& buffer, float tail, float gain)
{
    const std::size_t dry = buffer.size();
    buffer.resize(dry + static_cast<std::size_t>(Samples(tail)), 0.0f);
    // The reflections read from a copy, because Mix changes the buffer and they would otherwise
    // echo each other.
    const Buffer source(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(dry));
    const float delays[] = {0.071f, 0.113f, 0.167f, 0.239f};
    float level = gain;
    float cutoff = 5000.0f;
    for (const float delay : delays)
    {
        LowPass dull(cutoff);
        Buffer reflected(source.size());
        for (std::size_t i = 0; i < source.size(); ++i)
            reflected[i] = dull.Process(source[i]);
        Mix(buffer, reflected, Samples(delay), level);
        level *= 0.62f;
        cutoff *= 0.7f;
    }
}

Buffer Bell(float length, float pitch, const std::vector<std::pair<float, float>>& partials, float decay)
{
    Buffer out = Silence(length);
    for (const auto& [ratio, gain] : partials)
    {
        // Higher partials die sooner, as they do on metal.
        const float partialDecay = decay / std::sqrt(std::max(ratio, 0.5f));
        // Double precision keeps the phase accurate as i grows.
        const double step = 2.0 * 3.14159265358979 * pitch * ratio / SampleRate;
        for (std::size_t i = 0; i < out.size(); ++i)
        {
            const float t = static_cast<float>(i) / SampleRate;
            out[i] += static_cast<float>(std::sin(step * static_cast<double>(i))) * gain *
                      Percussive(t, 0.002f, partialDecay);
        }
    }
    return out;
}

void Mix(Buffer& target, const Buffer& source, int offset, float gain)
{
    for (std::size_t i = 0; i < source.size(); ++i)
    {
        const std::size_t at = static_cast<std::size_t>(offset) + i;
        // Whatever runs past the end of the target is dropped.
        if (at >= target.size()) break;
        target[at] += source[i] * gain;
    }
}

void Normalise(Buffer& buffer, float peak)
{
    float largest = 0.0f;
    for (float s : buffer)
        largest = std::max(largest, std::fabs(s));
    // A silent buffer has no peak to scale and would cause a division by zero.
    if (largest <= 0.0f) return;
    for (float& s : buffer)
        s *= peak / largest;
}

namespace
{
void PutU16(std::FILE* file, unsigned v)
{
    std::fputc(static_cast<int>(v & 0xFF), file);
    std::fputc(static_cast<int>((v >> 8) & 0xFF), file);
}
void PutU32(std::FILE* file, std::uint32_t v)
{
    PutU16(file, v & 0xFFFF);
    PutU16(file, v >> 16);
}
} // namespace

bool WriteWav(const char* path, const Buffer& buffer)
{
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    const std::uint32_t dataSize = static_cast<std::uint32_t>(buffer.size() * 2);
    std::fputs("RIFF", file);
    // 36 counts the header bytes after this field, so 1000 samples give 2036.
    PutU32(file, 36 + dataSize);
    std::fputs("WAVEfmt ", file);
    PutU32(file, 16);
    PutU16(file, 1); // PCM
    PutU16(file, 1); // mono
    PutU32(file, SampleRate);
    PutU32(file, SampleRate * 2);
    PutU16(file, 2);
    PutU16(file, 16);
    std::fputs("data", file);
    PutU32(file, dataSize);
    for (float s : buffer)
    {
        // Scaling by 32767 keeps +1 within 16 bits.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        PutU16(file, static_cast<unsigned>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))));
    }
    // The error flag must be read before fclose ends the stream.
    const bool ok = std::ferror(file) == 0;
    return std::fclose(file) == 0 && ok;
}

} // namespace synth
