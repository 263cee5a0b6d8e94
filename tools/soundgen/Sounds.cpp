/*
 * Builds the sound effects sample by sample: oscillators and filtered noise are written into
 * silent buffers, shaped by envelopes, layered with Mix and scaled by Normalise. Each public
 * function ends with Normalise, so the gains inside set only the balance between layers, while the
 * last argument sets the loudness against the other effects. Seeds are fixed or derived from the
 * variant, so a call with the same argument repeats the same sound. Mix never lengthens its
 * target, so each buffer must be made long enough for its latest layer.
 */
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
        // Equal times give equal pitch ratios: from 120 to 60 Hz, halfway through the sweep is
        // about 85 Hz, not 90. Both frequencies must be above zero, and after the sweep the pitch
        // holds at `to`.
        const float f = from * std::pow(to / from, k);
        // The phase is summed step by step because the frequency changes. Computing sin(2 * Pi * f
        // * t) with a moving f would give the wrong pitch.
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
        // The envelope is applied after the filter, so the filter cannot smear a very short
        // attack.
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
    // One generator draws the settings of all voices in turn. Adding, removing or reordering a
    // draw changes every value drawn after it, and so the whole crowd.
    Noise random(seed);
    for (int v = 0; v < voices; ++v)
    {
        const float base = random.Range(lowHz, highHz);
        const float vibratoRate = random.Range(4.0f, 7.0f);
        const float vibratoDepth = random.Range(0.01f, 0.03f);
        const float start = random.Range(0.0f, 0.25f) * length;
        // A voice may outlast the buffer: a start at 0.25 and a swell of 0.8 end at 1.05 of the
        // length. Callers that need a quiet ending add their own fade.
        const float swell = random.Range(0.35f, 0.8f) * length;
        const float gain = random.Range(0.4f, 1.0f);
        LowPass voiceFilter(random.Range(900.0f, 1800.0f));
        float phase = random.Range(0.0f, 2.0f * Pi);
        for (std::size_t i = 0; i < out.size(); ++i)
        {
            const float t = static_cast<float>(i) * Dt();
            // A glide of 0.8 reaches about 0.89 of the base pitch halfway and 0.8 at the end; 1.0
            // leaves the pitch steady.
            const float bend = std::pow(glide, t / length);
            const float f = base * bend * (1.0f + vibratoDepth * std::sin(2.0f * Pi * vibratoRate * t));
            phase += 2.0f * Pi * f * Dt();
            float tone = 0.0f;
            for (int h = 1; h <= 6; ++h)
                tone += std::sin(phase * static_cast<float>(h)) / static_cast<float>(h);
            // Half a sine wave lifts the voice from silence and back. The clamp holds it at zero
            // before the start and after the swell, where the bare sine would go negative and come
            // round again.
            const float shape = std::sin(Pi * std::clamp((t - start) / swell, 0.0f, 1.0f));
            out[i] += voiceFilter.Process(tone) * shape * gain;
        }
    }
    // The murmur has its own generator, so its noise does not depend on how many values the voices
    // drew.
    Noise hiss(seed * 7919u + 1u);
    BandPass murmur(murmurHz, 0.7f);
    BandPass air(murmurHz * 3.0f, 0.9f);
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const float n = hiss.Next();
        // The murmur grows with the number of voices to keep the balance: 40 voices give a factor
        // of 2, 24 give 1.2.
        out[i] += (murmur.Process(n) * 1.6f + air.Process(n) * 0.6f) * static_cast<float>(voices) * 0.05f;
    }
    return out;
}
} // namespace

Buffer Whistle()
{
    const float length = 0.78f;
    Buffer out = Silence(length);
    Noise breath(11);
    Noise rattle(12);
    BandPass breathFilter(3150.0f, 3.0f);
    BandPass chiffFilter(4200.0f, 1.5f);
    // Smoothing the noise at 9 Hz leaves a slow drift, which moves the pea's rate instead of
    // making it jump at each sample.
    LowPass wander(9.0f);
    float phase = 0.0f;
    float peaPhase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const float t = static_cast<float>(i) * Dt();
        // The pea spins unevenly, 30-40 times a second: each turn chokes the air for a moment,
        // so the loudness dips deeply and the pitch wobbles with it.
        const float peaRate = 34.0f + 90.0f * wander.Process(rattle.Next());
        peaPhase += 2.0f * Pi * peaRate * Dt();
        const float pea = 0.5f + 0.5f * std::sin(peaPhase);
        // The note settles up to pitch as the blast starts.
        const float rise = 1.0f - 0.08f * std::exp(-t / 0.025f);
        // The pitch starts 8 percent low, near 2900 Hz, and closes in on 3150 Hz within a few
        // hundredths of a second. The pea moves it by up to 1.5 percent either way.
        const float pitch = 3150.0f * rise * (1.0f + 0.03f * (pea - 0.5f));
        phase += 2.0f * Pi * pitch * Dt();
        const float tone =
            std::sin(phase) + 0.22f * std::sin(2.0f * phase + 0.4f) + 0.06f * std::sin(3.0f * phase + 1.1f);
        const float envelope = Trapezoid(t, length, 0.018f, 0.07f);
        const float chiff = chiffFilter.Process(breath.Next()) * 1.4f * std::exp(-t / 0.02f);
        const float air = breathFilter.Process(breath.Next()) * 0.35f;
        // The tone drops to 0.3 as the pea reaches 1, while the breath rises from 0.6 to 1, so air
        // is heard through the gaps. The chiff stays outside the envelope because it is loudest in
        // the first milliseconds, when the envelope is still near zero.
        out[i] = (tone * (1.0f - 0.7f * pea) + air * (0.6f + 0.4f * pea)) * envelope + chiff;
    }
    // The echo makes the buffer 0.35 s longer, about 1.13 s in all. It comes before Normalise so
    // that the reflections count towards the peak.
    Echo(out, 0.35f, 0.22f);
    Normalise(out, 0.62f);
    return out;
}

Buffer CrowdLoop()
{
    // Made longer than the loop and folded: the last second fades into the first, so the join
    // never clicks or jumps.
    const float loop = 6.0f;
    const float fold = 1.0f;
    // A glide of 1 keeps the voices' pitch centred, so the end of the recording can blend into its
    // start without a shift in pitch.
    Buffer padded = Crowd(900, loop + fold, 40, 170.0f, 420.0f, 1.0f, 520.0f);
    Noise swell(901);
    LowPass slow(0.6f);
    LowPass hum(180.0f);
    Noise rumble(902);
    for (std::size_t i = 0; i < padded.size(); ++i)
    {
        // The murmur breathes: the stands grow louder and quieter over a few seconds.
        const float breathe = 0.75f + 1.8f * slow.Process(swell.Next());
        // Swell and hum go in before the fold, so they too run smoothly across the join.
        padded[i] = padded[i] * 0.35f * breathe + hum.Process(rumble.Next()) * 2.2f;
    }
    const int loopSamples = Samples(loop);
    const int foldSamples = Samples(fold);
    Buffer out(padded.begin(), padded.begin() + loopSamples);
    for (int i = 0; i < foldSamples; ++i)
    {
        // At i = 0 the weight is 0, so the loop opens with padded[loopSamples], the very sample
        // that follows the loop's last one. The weight then moves evenly to the loop's own start.
        // The padded buffer must hold at least loopSamples + foldSamples samples.
        const float in = static_cast<float>(i) / static_cast<float>(foldSamples);
        out[static_cast<std::size_t>(i)] = out[static_cast<std::size_t>(i)] * in +
                                           padded[static_cast<std::size_t>(loopSamples + i)] * (1.0f - in);
    }
    Normalise(out, 0.5f);
    return out;
}

Buffer Swish()
{
    const float length = 0.26f;
    Buffer out = Silence(length);
    Noise noise(1100);
    BandPass band(900.0f, 2.0f);
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const float t = static_cast<float>(i) * Dt();
        // The band sweeps up as the finger flicks: air rushing past.
        band.Set(700.0f + 3800.0f * (t / length), 2.2f);
        // Squaring the half sine makes it leave and reach zero with no slope, which softens both
        // ends of the stroke.
        const float envelope = std::sin(Pi * std::clamp(t / length, 0.0f, 1.0f));
        out[i] = band.Process(noise.Next()) * envelope * envelope;
    }
    Normalise(out, 0.5f);
    return out;
}

Buffer Dive()
{
    const float length = 0.9f;
    Buffer out = Silence(length);
    // "Hup": a short voiced grunt, a falling pitch through a vowel-like band.
    Buffer grunt = Silence(0.16f);
    BandPass vowel(650.0f, 3.0f);
    float phase = 0.0f;
    for (std::size_t i = 0; i < grunt.size(); ++i)
    {
        const float t = static_cast<float>(i) * Dt();
        // The pitch falls in a straight line from 190 Hz to about 152 Hz at the end of the 0.16 s
        // grunt.
        phase += 2.0f * Pi * (190.0f - 240.0f * t) * Dt();
        float pulse = 0.0f;
        for (int h = 1; h <= 8; ++h)
            pulse += std::sin(phase * static_cast<float>(h)) / static_cast<float>(h);
        grunt[i] = vowel.Process(pulse) * Percussive(t, 0.015f, 0.06f);
    }
    Mix(out, grunt, 0, 2.2f);
    // The body through the air.
    Noise air(1200);
    LowPass dull(900.0f);
    Buffer rush = Silence(0.45f);
    for (std::size_t i = 0; i < rush.size(); ++i)
    {
        const float t = static_cast<float>(i) * Dt();
        // The divisor 0.45 must match the buffer length, so that the half sine returns to zero
        // just as the rush ends.
        rush[i] = dull.Process(air.Next()) * std::sin(Pi * t / 0.45f);
    }
    Mix(out, rush, Samples(0.06f), 0.9f);
    // Landing on the turf, about when the dive comes down.
    Mix(out, Thump(0.3f, 95.0f, 45.0f, 0.1f, 0.06f), Samples(0.5f), 1.0f);
    // Thump and brush share the offset 0.5 so they land as one hit, just as the rush, running from
    // 0.06 to 0.51 s, dies away.
    Mix(out, Brush(1201, 0.3f, 1400.0f, 0.005f, 0.07f), Samples(0.5f), 1.0f);
    Normalise(out, 0.7f);
    return out;
}

Buffer Coin(int variant)
{
    // Each variant is two semitones above the last: variant 1 is about 1480 Hz, and variant 6 is
    // an octave above variant 0.
    const float pitch = 1318.5f * std::pow(2.0f, static_cast<float>(variant) * 2.0f / 12.0f);
    Buffer out = Bell(0.32f, pitch, {{1.0f, 1.0f}, {2.0f, 0.35f}, {3.01f, 0.2f}, {4.2f, 0.08f}}, 0.09f);
    // A second, higher strike right after: the ring of a coin landing on coins.
    Mix(out, Bell(0.25f, pitch * 1.5f, {{1.0f, 0.6f}, {2.0f, 0.2f}}, 0.07f), Samples(0.045f), 0.7f);
    // Quiet on its own: twenty-five of them land within a second and a half.
    Normalise(out, 0.26f);
    return out;
}

namespace
{
/// A bright, slightly brassy note for the jingles: odd and even harmonics under an envelope.
Buffer Note(float pitch, float length, float attack, float release)
{
    Buffer out = Silence(length);
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const float t = static_cast<float>(i) * Dt();
        // The vibrato is only 0.4 percent deep and fades in over 0.15 s, so the start of a note is
        // steady and short notes stay nearly plain.
        const float vibrato = 1.0f + 0.004f * std::sin(2.0f * Pi * 5.5f * t) * std::min(t / 0.15f, 1.0f);
        phase += 2.0f * Pi * pitch * vibrato * Dt();
        float tone = 0.0f;
        for (int h = 1; h <= 6; ++h)
            tone += std::sin(phase * static_cast<float>(h)) * std::pow(0.55f, static_cast<float>(h - 1));
        out[i] = tone * Trapezoid(t, length, attack, release);
    }
    return out;
}
} // namespace

Buffer WinJingle()
{
    // C5 E5 G5, then C6 held: the little fanfare of a level won.
    const float notes[] = {523.25f, 659.25f, 783.99f};
    // The last layer, the bell, runs from 0.33 to 1.03 s and just fits. The short notes start 0.11
    // s apart but last 0.16 s, so each overlaps the next.
    Buffer out = Silence(1.05f);
    for (int n = 0; n < 3; ++n)
        Mix(out, Note(notes[n], 0.16f, 0.008f, 0.06f), Samples(0.11f * static_cast<float>(n)), 0.8f);
    Mix(out, Note(1046.5f, 0.6f, 0.01f, 0.35f), Samples(0.33f), 0.9f);
    Mix(out, Note(783.99f, 0.6f, 0.01f, 0.35f), Samples(0.33f), 0.5f);
    Mix(out, Bell(0.7f, 2093.0f, {{1.0f, 0.4f}, {2.0f, 0.15f}}, 0.2f), Samples(0.33f), 0.5f);
    Echo(out, 0.3f, 0.18f);
    Normalise(out, 0.55f);
    return out;
}

Buffer LoseJingle()
{
    // Two falling notes, G4 then E-flat 4, the second bending down: not this time.
    Buffer out = Silence(0.95f);
    Mix(out, Note(392.0f, 0.28f, 0.01f, 0.1f), 0, 0.8f);
    Buffer second = Silence(0.55f);
    float phase = 0.0f;
    for (std::size_t i = 0; i < second.size(); ++i)
    {
        const float t = static_cast<float>(i) * Dt();
        // The pitch holds for 0.15 s, then slides down 6 percent over 0.4 s, to about 292 Hz as
        // the note ends. The clamp keeps the first part level.
        const float pitch = 311.13f * (1.0f - 0.06f * std::clamp((t - 0.15f) / 0.4f, 0.0f, 1.0f));
        phase += 2.0f * Pi * pitch * Dt();
        float tone = 0.0f;
        for (int h = 1; h <= 5; ++h)
            tone += std::sin(phase * static_cast<float>(h)) * std::pow(0.5f, static_cast<float>(h - 1));
        second[i] = tone * Trapezoid(t, 0.55f, 0.01f, 0.3f);
    }
    Mix(out, second, Samples(0.3f), 0.8f);
    Normalise(out, 0.5f);
    return out;
}

Buffer Purchase()
{
    Buffer out = Silence(0.7f);
    Mix(out, Bell(0.4f, 1568.0f, {{1.0f, 1.0f}, {2.76f, 0.3f}, {5.4f, 0.1f}}, 0.12f), 0, 0.9f);
    // The higher chime starts 0.09 s after the first and ends at 0.69 s, just inside the buffer.
    Mix(out, Bell(0.6f, 2093.0f, {{1.0f, 1.0f}, {2.76f, 0.3f}, {5.4f, 0.1f}}, 0.2f), Samples(0.09f), 0.9f);
    // The drawer's rattle of change.
    Noise noise(1300);
    BandPass metal(5200.0f, 4.0f);
    Buffer shimmer = Silence(0.35f);
    for (std::size_t i = 0; i < shimmer.size(); ++i)
    {
        const float t = static_cast<float>(i) * Dt();
        // Cutting off the negative half of the sine leaves 41 bursts a second with silence between
        // them, which turns steady noise into a rattle.
        const float grains = std::max(0.0f, std::sin(2.0f * Pi * 41.0f * t));
        shimmer[i] = metal.Process(noise.Next()) * grains * Percussive(t, 0.01f, 0.1f);
    }
    Mix(out, shimmer, Samples(0.02f), 1.2f);
    Normalise(out, 0.5f);
    return out;
}

Buffer Refused()
{
    Buffer out = Silence(0.36f);
    // The buzzes start at 0 and 0.17 s and last 0.13 s, which leaves a gap of 0.04 s between them.
    // The phase restarts each time, so both are identical.
    for (int n = 0; n < 2; ++n)
    {
        Buffer buzz = Silence(0.13f);
        float phase = 0.0f;
        for (std::size_t i = 0; i < buzz.size(); ++i)
        {
            const float t = static_cast<float>(i) * Dt();
            phase += 2.0f * Pi * 155.0f * Dt();
            // A soft square: a low, flat, unmistakable no.
            float tone = 0.0f;
            // Only odd harmonics at 1/h are added, the series of a square wave. Stopping at the
            // ninth, 1395 Hz, keeps the edges rounded.
            for (int h = 1; h <= 9; h += 2)
                tone += std::sin(phase * static_cast<float>(h)) / static_cast<float>(h);
            buzz[i] = tone * Trapezoid(t, 0.13f, 0.005f, 0.04f);
        }
        Mix(out, buzz, Samples(0.17f * static_cast<float>(n)), 1.0f);
    }
    LowPass soften(2200.0f);
    for (float& sample : out)
        sample = soften.Process(sample);
    Normalise(out, 0.45f);
    return out;
}

Buffer Reward()
{
    // A rising run of dings, each a step up the major scale, over a sparkle.
    const float steps[] = {0.0f, 4.0f, 7.0f, 12.0f, 16.0f};
    Buffer out = Silence(1.0f);
    for (int n = 0; n < 5; ++n)
    {
        // The steps are counted in semitones: 7 gives about 1568 Hz, and 12 doubles the base to
        // 2093 Hz.
        const float pitch = 1046.5f * std::pow(2.0f, steps[n] / 12.0f);
        // The dings start 0.075 s apart and ring for 0.45 s, so they pile up into a chord. The
        // last one, at 0.3 s, is louder to mark the top.
        Mix(out, Bell(0.45f, pitch, {{1.0f, 1.0f}, {2.0f, 0.3f}, {3.0f, 0.12f}}, 0.12f),
            Samples(0.075f * static_cast<float>(n)), n == 4 ? 0.9f : 0.6f);
    }
    Noise noise(1400);
    BandPass sparkle(7000.0f, 2.0f);
    Buffer air = Silence(0.8f);
    for (std::size_t i = 0; i < air.size(); ++i)
    {
        const float t = static_cast<float>(i) * Dt();
        air[i] = sparkle.Process(noise.Next()) * Trapezoid(t, 0.8f, 0.1f, 0.5f);
    }
    Mix(out, air, 0, 0.5f);
    Normalise(out, 0.5f);
    return out;
}

Buffer Star()
{
    Buffer out = Silence(0.35f);
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const float t = static_cast<float>(i) * Dt();
        // A quick upward glide, then a ring.
        const float pitch = 1760.0f * (1.0f + 0.5f * std::min(t / 0.05f, 1.0f));
        // The glide climbs from 1760 to 2640 Hz in 50 ms; summing the phase keeps the wave
        // unbroken where the glide stops.
        phase += 2.0f * Pi * pitch * Dt();
        out[i] = (std::sin(phase) + 0.3f * std::sin(2.0f * phase)) * Percussive(t, 0.004f, 0.08f);
    }
    Normalise(out, 0.42f);
    return out;
}

Buffer Click()
{
    // The pitch drops within 12 ms and the level decays over 8 ms, so the ear hears a tick rather
    // than a note.
    Buffer out = Thump(0.05f, 1900.0f, 900.0f, 0.012f, 0.008f);
    Mix(out, Brush(1500, 0.02f, 6000.0f, 0.0005f, 0.002f), 0, 0.4f);
    Normalise(out, 0.35f);
    return out;
}

Buffer Save()
{
    const float length = 1.3f;
    Buffer out = Silence(length);
    // Gloves on leather: a hard, short slap.
    Mix(out, Thump(0.12f, 420.0f, 160.0f, 0.02f, 0.02f), 0, 0.8f);
    Mix(out, Brush(1600, 0.08f, 3800.0f, 0.001f, 0.012f), 0, 1.4f);
    // The stands' "ooh": many voices sliding down together.
    Buffer ooh = Crowd(1601, 1.15f, 26, 200.0f, 360.0f, 0.8f, 600.0f);
    // Crowd's murmur has no envelope of its own, so without this fade the sigh would begin and end
    // abruptly.
    for (std::size_t i = 0; i < ooh.size(); ++i)
        ooh[i] *= Trapezoid(static_cast<float>(i) * Dt(), 1.15f, 0.15f, 0.7f);
    // Bringing the crowd to a peak of 1 first makes the mix gain of 0.6 its true peak, whatever
    // level the 26 voices add up to.
    Normalise(ooh, 1.0f);
    Mix(out, ooh, Samples(0.08f), 0.6f);
    Normalise(out, 0.7f);
    return out;
}

Buffer Net()
{
    const float length = 0.55f;
    Buffer out = Silence(length);
    Noise noise(1700);
    BandPass mesh(2600.0f, 1.2f);
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const float t = static_cast<float>(i) * Dt();
        // The cords snap taut, then shake: a swish that rattles out.
        const float rattle = 0.6f + 0.4f * std::sin(2.0f * Pi * 23.0f * t);
        // The rattle factor swings between 0.2 and 1 at 23 times a second, so the swish flutters
        // but never quite stops.
        out[i] = mesh.Process(noise.Next()) * Percussive(t, 0.004f, 0.12f) * rattle;
    }
    Mix(out, Thump(0.15f, 140.0f, 70.0f, 0.05f, 0.04f), 0, 0.5f);
    Normalise(out, 0.6f);
    return out;
}

Buffer Bounce()
{
    // The low start at 120 Hz and the 900 Hz brush keep this dull; Kick starts at 230 Hz or more
    // and adds a bright click.
    Buffer out = Thump(0.22f, 120.0f, 60.0f, 0.06f, 0.04f);
    Mix(out, Brush(1800, 0.1f, 900.0f, 0.003f, 0.02f), 0, 0.8f);
    Normalise(out, 0.5f);
    return out;
}

Buffer Footstep(int variant)
{
    const float v = static_cast<float>(variant);
    // Each variant is lower, brighter and a little longer: variant 2 starts at 86 Hz with a 2600
    // Hz brush and a 0.03 s decay. From variant 5 the start lies below 60 Hz and the pitch rises
    // instead. Variants must stay below 10, because Thump needs a start above zero.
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
    // The narrow band gives the noise a pitch of its own, 850 Hz for variant 0 and 1090 Hz for
    // variant 2. It also removes most of the noise's energy, hence the mix gain of 2.5.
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
    // The glide of 1.08 lifts every voice by 8 percent over the cheer.
    Buffer out = Crowd(400, length, 28, 260.0f, 620.0f, 1.08f, 900.0f);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] *= Trapezoid(static_cast<float>(i) * Dt(), length, 0.25f, 1.1f);
    Normalise(out, 0.8f);
    return out;
}

Buffer Groan()
{
    const float length = 1.9f;
    // Here the voices sink to about two thirds of their pitch, from a lower range than the
    // cheer's.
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
    // The knock is only 0.2 s long. The loop below runs to out.size(), so without this padding the
    // ring would be cut off there.
    out.resize(static_cast<std::size_t>(Samples(length)), 0.0f);
    // Partials of a tube are not harmonic; the higher ones die first.
    const float partials[][3] = {
        {523.0f, 1.0f, 0.35f}, {1391.0f, 0.6f, 0.2f}, {2713.0f, 0.35f, 0.09f}, {4120.0f, 0.2f, 0.05f}};
    // Each row holds a frequency in Hz, a gain and a decay time in seconds. The frequencies are
    // constant, so the phase can be taken straight from t.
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
    // The second thud follows at 0.13 s, higher, shorter and softer than the first, while the
    // scuff runs under both.
    Mix(out, Thump(0.25f, 120.0f, 55.0f, 0.08f, 0.05f), Samples(0.13f), 0.6f);
    Mix(out, Brush(600, 0.45f, 1200.0f, 0.01f, 0.09f), 0, 1.2f);
    Normalise(out, 0.85f);
    return out;
}

} // namespace sounds
