#pragma once
#include <cstdint>
#include <utility>
#include <vector>

/// Small building blocks for the game's sound effects: everything is seeded, so every run writes
/// the same samples.
namespace synth
{

constexpr int SampleRate = 22050;
constexpr float Pi = 3.14159265358979f;

/// A mono buffer of samples in -1..1.
using Buffer = std::vector<float>;

Buffer Silence(float seconds);
int Samples(float seconds);

/// xorshift32: the same stream on every platform.
class Noise
{
public:
    explicit Noise(std::uint32_t seed) : m_State(seed ? seed : 0x9E3779B9u) {}
    /// Uniform in -1..1.
    float Next();
    /// Uniform in lo..hi.
    float Range(float lo, float hi) { return lo + (hi - lo) * (Next() * 0.5f + 0.5f); }

private:
    std::uint32_t m_State;
};

/// One-pole low-pass.
class LowPass
{
public:
    explicit LowPass(float cutoffHz) { SetCutoff(cutoffHz); }
    void SetCutoff(float cutoffHz);
    float Process(float x);

private:
    float m_Alpha = 0.0f;
    float m_State = 0.0f;
};

/// Two-pole band-pass (constant peak gain), for noise with a pitch to it.
class BandPass
{
public:
    BandPass(float centreHz, float q) { Set(centreHz, q); }
    void Set(float centreHz, float q);
    float Process(float x);

private:
    float m_B0 = 0, m_B2 = 0, m_A1 = 0, m_A2 = 0;
    float m_X1 = 0, m_X2 = 0, m_Y1 = 0, m_Y2 = 0;
};

/// Attack, then exponential decay with time constant `decay`; t in seconds.
float Percussive(float t, float attack, float decay);
/// Linear rise over `attack`, flat, linear fall over the last `release` of `length`.
float Trapezoid(float t, float length, float attack, float release);

/// A stadium's slap-back: the buffer grows by `tail` seconds and hears itself again after each
/// of a few delays, quieter and duller each time.
void Echo(Buffer& buffer, float tail, float gain);
/// A tone built from partials (frequency ratios and gains) under a percussive envelope: bells,
/// dings and chimes. `pitch` is the fundamental in Hz.
Buffer Bell(float length, float pitch, const std::vector<std::pair<float, float>>& partials, float decay);

/// Adds `source` into `target` from sample `offset` on, scaled by `gain`.
void Mix(Buffer& target, const Buffer& source, int offset, float gain);
/// Scales the buffer so that its largest sample is `peak`.
void Normalise(Buffer& buffer, float peak);

/// Writes 16-bit mono PCM at SampleRate; false if the file cannot be written.
bool WriteWav(const char* path, const Buffer& buffer);

} // namespace synth
