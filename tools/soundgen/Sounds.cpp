#include "Sounds.h"
#include <algorithm>
#include <cmath>

namespace sounds
{

using namespace synth;

namespace
{
float Dt()
{
    return 1.0f / SampleRate;
}

/// A decaying sine whose pitch falls exponentially from `from` to `to` over `sweep` seconds.
Buffer Thump(float length, float from, float to, float sweep, float decay)
{
    Buffer out = Silence(length);
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const float t = static_cast<float>(i) * Dt();
        const float k = std::min(t / sweep, 1.0f);
        const float f = from * std::pow(to / from, k);
        phase += 2.0f * Pi * f * Dt();
        out[i] = std::sin(phase) * Percussive(t, 0.002f, decay);
    }
    return out;
}

/// Noise through a low-pass, shaped percussively.
Buffer Brush(std::uint32_t seed, float length, float cutoff, float attack, float decay)
{
    Buffer out = Silence(length);
    Noise noise(seed);
    LowPass filter(cutoff);
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const float t = static_cast<float>(i) * Dt();
        out[i] = filter.Process(noise.Next()) * Percussive(t, attack, decay);
    }
    return out;
}

/// A crowd: many voices (few-harmonic tones with their own pitch, vibrato and swell) over
/// band-passed murmur. `glide` bends every voice's pitch by that factor over the length.
Buffer Crowd(std::uint32_t seed, float length, int voices, float lowHz, float highHz, float glide,
             float murmurHz)
{
    Buffer out = Silence(length);
    Noise random(seed);
    for (int v = 0; v < voices; ++v)
    {
        const float base = random.Range(lowHz, highHz);
        const float vibratoRate = random.Range(4.0f, 7.0f);
        const float vibratoDepth = random.Range(0.01f, 0.03f);
        const float start = random.Range(0.0f, 0.25f) * length;
        const float swell = random.Range(0.35f, 0.8f) * length;
        const float gain = random.Range(0.4f, 1.0f);
        LowPass voiceFilter(random.Range(900.0f, 1800.0f));
        float phase = random.Range(0.0f, 2.0f * Pi);
        for (std::size_t i = 0; i < out.size(); ++i)
        {
            const float t = static_cast<float>(i) * Dt();
            const float bend = std::pow(glide, t / length);
            const float f = base * bend * (1.0f + vibratoDepth * std::sin(2.0f * Pi * vibratoRate * t));
            phase += 2.0f * Pi * f * Dt();
            float tone = 0.0f;
            for (int h = 1; h <= 6; ++h)
                tone += std::sin(phase * static_cast<float>(h)) / static_cast<float>(h);
            const float shape = std::sin(Pi * std::clamp((t - start) / swell, 0.0f, 1.0f));
            out[i] += voiceFilter.Process(tone) * shape * gain;
        }
    }
    Noise hiss(seed * 7919u + 1u);
    BandPass murmur(murmurHz, 0.7f);
    BandPass air(murmurHz * 3.0f, 0.9f);
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const float n = hiss.Next();
        out[i] += (murmur.Process(n) * 1.6f + air.Process(n) * 0.6f) * static_cast<float>(voices) * 0.05f;
    }
    return out;
}
} // namespace

Buffer Whistle()
{
    const float length = 0.85f;
    Buffer out = Silence(length);
    Noise breath(11);
    BandPass breathFilter(3100.0f, 4.0f);
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const float t = static_cast<float>(i) * Dt();
        // The pea rattles the tone: a fast wobble of pitch and loudness.
        const float trill = std::sin(2.0f * Pi * 27.0f * t);
        phase += 2.0f * Pi * (2950.0f + 110.0f * trill) * Dt();
        const float tone = std::sin(phase) + 0.25f * std::sin(2.0f * phase);
        const float envelope = Trapezoid(t, length, 0.015f, 0.09f);
        out[i] = (tone * (0.75f + 0.25f * trill) + breathFilter.Process(breath.Next()) * 0.6f) * envelope;
    }
    Normalise(out, 0.7f);
    return out;
}

Buffer Footstep(int variant)
{
    const float v = static_cast<float>(variant);
    Buffer out = Thump(0.14f, 110.0f - 12.0f * v, 60.0f, 0.05f, 0.028f);
    Mix(out,
        Brush(100u + static_cast<std::uint32_t>(variant), 0.14f, 1700.0f + 450.0f * v, 0.004f,
              0.022f + 0.004f * v),
        0, 1.4f);
    Normalise(out, 0.55f);
    return out;
}

Buffer Kick(int variant)
{
    const float v = static_cast<float>(variant);
    Buffer out = Thump(0.3f, 230.0f + 25.0f * v, 65.0f, 0.07f, 0.055f);
    Mix(out, Brush(200u + static_cast<std::uint32_t>(variant), 0.01f, 7000.0f, 0.0005f, 0.002f), 0, 0.9f);
    Buffer pop = Silence(0.3f);
    Noise noise(300u + static_cast<std::uint32_t>(variant));
    BandPass hollow(850.0f + 120.0f * v, 6.0f);
    for (std::size_t i = 0; i < pop.size(); ++i)
        pop[i] = hollow.Process(noise.Next()) * Percussive(static_cast<float>(i) * Dt(), 0.001f, 0.035f);
    Mix(out, pop, 0, 2.5f);
    Normalise(out, 0.85f);
    return out;
}

Buffer Cheer()
{
    const float length = 2.8f;
    Buffer out = Crowd(400, length, 28, 260.0f, 620.0f, 1.08f, 900.0f);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] *= Trapezoid(static_cast<float>(i) * Dt(), length, 0.25f, 1.1f);
    Normalise(out, 0.8f);
    return out;
}

Buffer Groan()
{
    const float length = 1.9f;
    Buffer out = Crowd(500, length, 24, 180.0f, 380.0f, 0.68f, 650.0f);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] *= Trapezoid(static_cast<float>(i) * Dt(), length, 0.12f, 1.0f);
    Normalise(out, 0.75f);
    return out;
}

Buffer Post()
{
    const float length = 0.9f;
    Buffer out = Thump(0.2f, 160.0f, 90.0f, 0.05f, 0.03f);
    out.resize(static_cast<std::size_t>(Samples(length)), 0.0f);
    // Partials of a tube are not harmonic; the higher ones die first.
    const float partials[][3] = {
        {523.0f, 1.0f, 0.35f}, {1391.0f, 0.6f, 0.2f}, {2713.0f, 0.35f, 0.09f}, {4120.0f, 0.2f, 0.05f}};
    for (const auto& p : partials)
        for (std::size_t i = 0; i < out.size(); ++i)
        {
            const float t = static_cast<float>(i) * Dt();
            out[i] += std::sin(2.0f * Pi * p[0] * t) * p[1] * Percussive(t, 0.001f, p[2]) * 0.5f;
        }
    Mix(out, Brush(700, 0.02f, 6000.0f, 0.0005f, 0.004f), 0, 0.6f);
    Normalise(out, 0.8f);
    return out;
}

Buffer Fall()
{
    const float length = 0.6f;
    Buffer out = Silence(length);
    Mix(out, Thump(0.3f, 90.0f, 42.0f, 0.12f, 0.07f), 0, 1.0f);
    Mix(out, Thump(0.25f, 120.0f, 55.0f, 0.08f, 0.05f), Samples(0.13f), 0.6f);
    Mix(out, Brush(600, 0.45f, 1200.0f, 0.01f, 0.09f), 0, 1.2f);
    Normalise(out, 0.85f);
    return out;
}

} // namespace sounds
