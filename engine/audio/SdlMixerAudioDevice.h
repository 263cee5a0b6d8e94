#pragma once
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Limiter.h"
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

struct Mix_Chunk;

namespace engine
{

/// The sound card through SDL_mixer. Every sound takes a mixer channel of its own; the device
/// remembers which source owns each channel, so stopping a source halts just those channels.
/// Channels are added when all are busy. Clips are converted to the output format on first use.
/// The mix is made in floating point, where overlapping sounds can add up past full scale without
/// clipping, and a limiter brings it back under full scale before it reaches the sound card.
class SdlMixerAudioDevice final : public AudioDevice
{
public:
    /// Opens the default output; null (with a logged warning) when there is none. SDL_mixer has
    /// one output per process: only one device may be open, so install the null device before
    /// opening another.
    static std::unique_ptr<SdlMixerAudioDevice> Open();
    ~SdlMixerAudioDevice() override;

private:
    struct OpenKey
    {
        explicit OpenKey() = default;
    };

public:
    /// Only `Open` can make one (it holds the key).
    SdlMixerAudioDevice(OpenKey, int frequency, std::uint16_t format, int outputChannels);

    int Frequency() const { return m_Frequency; }
    int OutputChannels() const { return m_OutputChannels; }
    /// SDL's sample format of the mix (AUDIO_F32SYS unless the mixer refused it).
    std::uint16_t Format() const { return m_Format; }
    /// Mixer channels allocated so far.
    int ChannelCount() const { return static_cast<int>(m_Channels.size()); }

    void Stop(std::uint64_t source, std::string_view sourceName) override;
    void StopVoice(VoiceId voice) override;
    void SetVoiceVolume(VoiceId voice, float volume) override;
    bool IsPlaying(std::uint64_t source) const override;
    bool IsVoicePlaying(VoiceId voice) const override;

    static constexpr int InitialChannels = 16;
    static constexpr int MaxChannels = 256;
    /// Sample frames the mixer fills at a time. A sound asked for in a frame starts in the next
    /// buffer, so this bounds how late it is heard: 512 at 44.1 kHz is 11.6 ms (and a second
    /// buffer queued at the sound card makes 23 ms), well inside the 30 ms that still feel instant.
    static constexpr int ChunkSize = 512;
    /// The time one buffer holds, at the frequency the mixer opened with.
    double BufferSeconds() const { return static_cast<double>(ChunkSize) / m_Frequency; }

private:
    struct ChunkFree
    {
        void operator()(Mix_Chunk* chunk) const;
    };

    /// A clip converted to the output format (and resampled for one pitch).
    struct Prepared
    {
        std::vector<std::uint8_t> Data;
        std::unique_ptr<Mix_Chunk, ChunkFree> Chunk; // declared after Data: freed (and halted) first
    };

    struct Channel
    {
        VoiceId Voice = 0;
        std::uint64_t Source = 0;
    };

    /// A sound asked for while paused; it starts on resume.
    struct Pending
    {
        VoiceId Voice;
        AudioPlay Play; // SourceName is not kept
    };

    void StartVoice(VoiceId voice, const AudioPlay& play) override;
    void ApplyPaused(bool paused) override;
    void ApplyMasterVolume(float volume) override;
    void ForgetClip(const AudioClip& clip) override;

    void StartNow(VoiceId voice, const AudioPlay& play);
    /// SDL_mixer's post-mix hook: the limiter over the finished mix.
    static void LimitMix(void* device, std::uint8_t* stream, int bytes);
    Mix_Chunk* PrepareChunk(const AudioClip& clip, float pitch);
    /// A channel with nothing playing, adding channels when every one is busy; -1 at the limit.
    int FreeChannel();
    bool IsChannelBusy(int channel) const;

    int m_Frequency;
    std::uint16_t m_Format;
    int m_OutputChannels;
    std::vector<Channel> m_Channels;
    std::vector<Pending> m_Pending;
    /// Keyed by clip serial and pitch in hundredths.
    std::map<std::pair<std::uint64_t, int>, Prepared> m_Prepared;
    bool m_WarnedFull = false;
    /// Runs on SDL's audio thread, on the finished mix; nothing else touches it.
    Limiter m_Limiter;
};

} // namespace engine
