/*
 * Plays sounds through SDL_mixer. Open brings up SDL audio and the mixer, then builds the device
 * from the format it got. A new voice goes to StartNow, or waits in m_Pending during a pause.
 * StartNow gets the converted clip from PrepareChunk, takes a channel from FreeChannel and notes
 * voice and source in m_Channels, where the stop, volume and query methods look them up. Converted
 * clips stay in m_Prepared for reuse until ForgetClip or the destructor drops them. A
 * floating-point mix passes through the limiter last.
 */
#include "engine/audio/SdlMixerAudioDevice.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace engine
{

namespace
{

// SDL_mixer has one global set of channels, so a second device would halt and overwrite the sounds
// of the first.
bool s_Open = false;
/// SDL's audio subsystem is up without a device on it: a mixer that would not open keeps it.
bool s_SubsystemHeld = false;

constexpr int MinPitchHundredths = 10;
constexpr int MaxPitchHundredths = 300;

int MixerVolume(float volume)
{
    // MIX_MAX_VOLUME is 128, so a volume of 0.5 becomes 64.
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

struct StreamFree
{
    void operator()(SDL_AudioStream* stream) const { SDL_FreeAudioStream(stream); }
};

} // namespace

void SdlMixerAudioDevice::ChunkFree::operator()(Mix_Chunk* chunk) const
{
    Mix_FreeChunk(chunk);
}

std::unique_ptr<SdlMixerAudioDevice> SdlMixerAudioDevice::Open()
{
    if (s_Open)
    {
        Log::Warning("audio: an SDL_mixer device is already open");
        return nullptr;
    }
    // After a failed mixer open the flag is still set, so a retry does not take a second reference
    // on the subsystem.
    if (!s_SubsystemHeld && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        Log::Warning(std::string("audio: no sound output (") + SDL_GetError() + ")");
        return nullptr;
    }
    s_SubsystemHeld = true;
    constexpr int OutputChannels = 2;
    // Mixed in floats: SDL adds float channels without clipping them, so the limiter sees the
    // true sum (SDL converts to whatever the sound card takes afterwards).
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, AUDIO_F32SYS, OutputChannels, ChunkSize) != 0)
    {
        Log::Warning(std::string("audio: cannot open the mixer (") + Mix_GetError() + ")");
        // The subsystem stays up for the process: shutting it down stops ALSA's device watcher,
        // which sleeps in 100 ms steps, and the game's start would wait for it (a machine
        // without a sound card lost a tenth of a second there before its first frame).
        return nullptr;
    }
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // Clip conversion and the limiter must match the real output, so the device is built from
    // these values, not the requested ones.
    Mix_QuerySpec(&frequency, &format, &channels);
    s_Open = true;
    s_SubsystemHeld = false; // the device gives it back when it closes
    return std::make_unique<SdlMixerAudioDevice>(OpenKey{}, frequency, format, channels);
}

SdlMixerAudioDevice::SdlMixerAudioDevice(OpenKey, int frequency, std::uint16_t format, int outputChannels)
    : m_Frequency(frequency), m_Format(format), m_OutputChannels(outputChannels),
      m_Limiter(frequency, outputChannels)
{
    // m_Channels is indexed by mixer channel number, so its size follows the count the mixer
    // returns.
    m_Channels.resize(static_cast<std::size_t>(Mix_AllocateChannels(InitialChannels)));
    // LimitMix reads the stream as floats, so it is installed only when the mixer really runs in
    // that format.
    if (m_Format == AUDIO_F32SYS)
        Mix_SetPostMix(&SdlMixerAudioDevice::LimitMix, this);
    else
        Log::Warning("audio: the mixer did not take floating point; loud overlaps may clip");
}

// SDL_mixer calls this on the audio thread with the finished mix. A buffer of 4096 bytes holds
// 1024 samples, or 512 stereo frames.
void SdlMixerAudioDevice::LimitMix(void* device, Uint8* stream, int bytes)
{
    auto* self = static_cast<SdlMixerAudioDevice*>(device);
    self->m_Limiter.Process(reinterpret_cast<float*>(stream),
                            static_cast<std::size_t>(bytes) / sizeof(float));
}

SdlMixerAudioDevice::~SdlMixerAudioDevice()
{
    // The order matters: the callback goes first so the audio thread stops using this object, then
    // the channels halt, and the chunks are freed while the mixer is still open.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    m_Pending.clear();
    m_Prepared.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s_Open = false;
}

bool SdlMixerAudioDevice::IsChannelBusy(int channel) const
{
    // Mix_Playing counts a paused channel as playing, so a pause neither frees channels nor makes
    // their sounds read as finished.
    return Mix_Playing(channel) != 0;
}

int SdlMixerAudioDevice::FreeChannel()
{
    const int count = ChannelCount();
    for (int channel = 0; channel < count; ++channel)
        if (!IsChannelBusy(channel)) return channel;
    if (count >= MaxChannels) return -1;
    // With 16 channels all busy and a limit of at least 32, this grows to 32 and returns 16, the
    // first new channel.
    const int grown = Mix_AllocateChannels(std::min(MaxChannels, std::max(1, count * 2)));
    m_Channels.resize(static_cast<std::size_t>(grown));
    return grown > count ? count : -1;
}

Mix_Chunk* SdlMixerAudioDevice::PrepareChunk(const AudioClip& clip, float pitch)
{
    const int hundredths =
        std::clamp(static_cast<int>(std::lround(pitch * 100.0f)), MinPitchHundredths, MaxPitchHundredths);
    // Pitch is rounded to hundredths, so 1.0 and 1.004 share one converted copy instead of filling
    // the cache with near duplicates.
    const auto key = std::make_pair(clip.Serial(), hundredths);
    if (const auto it = m_Prepared.find(key); it != m_Prepared.end()) return it->second.Chunk.get();
    if (clip.Samples().empty()) return nullptr;

    // Pitch by resampling: playing a clip recorded at r as if it were at r * pitch.
    const int sourceRate =
        std::max(1, static_cast<int>(std::lround(clip.SampleRate() * (hundredths / 100.0))));
    // A 22050 Hz clip at pitch 2 is declared as 44100 Hz, so on a 44100 Hz output it lasts half as
    // long.
    std::unique_ptr<SDL_AudioStream, StreamFree> stream(
        SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(clip.Channels()), sourceRate, m_Format,
                           static_cast<Uint8>(m_OutputChannels), m_Frequency));
    const std::size_t bytes = clip.Samples().size() * sizeof(std::int16_t);
    // SDL takes the byte count as an int, hence the limit. The flush releases the tail the stream
    // holds back while resampling.
    if (!stream || bytes > static_cast<std::size_t>(INT_MAX) ||
        SDL_AudioStreamPut(stream.get(), clip.Samples().data(), static_cast<int>(bytes)) != 0 ||
        SDL_AudioStreamFlush(stream.get()) != 0)
    {
        Log::Warning("audio: cannot convert '" + clip.Name() + "' (" + SDL_GetError() + ")");
        return nullptr;
    }
    Prepared prepared;
    prepared.Data.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream.get())));
    const int got =
        SDL_AudioStreamGet(stream.get(), prepared.Data.data(), static_cast<int>(prepared.Data.size()));
    if (got <= 0) return nullptr;
    prepared.Data.resize(static_cast<std::size_t>(got));
    // The chunk points into Data without copying it, so both are kept together; moving the vector
    // into the map leaves its buffer in place.
    prepared.Chunk.reset(Mix_QuickLoad_RAW(prepared.Data.data(), static_cast<Uint32>(prepared.Data.size())));
    if (!prepared.Chunk)
    {
        Log::Warning("audio: cannot load '" + clip.Name() + "' into the mixer (" + Mix_GetError() + ")");
        return nullptr;
    }
    return m_Prepared.emplace(key, std::move(prepared)).first->second.Chunk.get();
}

void SdlMixerAudioDevice::StartVoice(VoiceId voice, const AudioPlay& play)
{
    if (IsPaused())
    {
        Pending pending{voice, play};
        // The name is valid only during the call, so the queued copy must not keep the view.
        pending.Play.SourceName = {};
        m_Pending.push_back(pending);
        return;
    }
    StartNow(voice, play);
}

void SdlMixerAudioDevice::StartNow(VoiceId voice, const AudioPlay& play)
{
    Mix_Chunk* chunk = PrepareChunk(*play.Clip, play.Pitch);
    // The caller gets its voice id even when the start fails here; that voice then simply reads as
    // not playing.
    if (!chunk) return;
    const int channel = FreeChannel();
    if (channel < 0)
    {
        if (!m_WarnedFull)
            Log::Warning("audio: all " + std::to_string(MaxChannels) +
                         " mixer channels are busy; sounds are dropped");
        m_WarnedFull = true;
        return;
    }
    // The channel volume is set before the sound starts, so its first samples are already right.
    Mix_Volume(channel, MixerVolume(play.Volume));
    // The last argument counts repeats, not plays: -1 loops without end and 0 plays once.
    if (Mix_PlayChannel(channel, chunk, play.Loop ? -1 : 0) < 0)
    {
        Log::Warning("audio: cannot play '" + play.Clip->Name() + "' (" + Mix_GetError() + ")");
        return;
    }
    // Written only after a successful start, replacing whatever an earlier sound left in this
    // entry.
    m_Channels[static_cast<std::size_t>(channel)] = {voice, play.Source};
}

void SdlMixerAudioDevice::Stop(std::uint64_t source, std::string_view)
{
    std::erase_if(m_Pending, [source](const Pending& p) { return p.Play.Source == source; });
    for (std::size_t i = 0; i < m_Channels.size(); ++i)
    {
        if (m_Channels[i].Source != source) continue;
        Mix_HaltChannel(static_cast<int>(i));
        m_Channels[i] = {};
    }
}

void SdlMixerAudioDevice::StopVoice(VoiceId voice)
{
    if (voice == 0) return;
    std::erase_if(m_Pending, [voice](const Pending& p) { return p.Voice == voice; });
    for (std::size_t i = 0; i < m_Channels.size(); ++i)
    {
        if (m_Channels[i].Voice != voice) continue;
        Mix_HaltChannel(static_cast<int>(i));
        m_Channels[i] = {};
    }
}

void SdlMixerAudioDevice::SetVoiceVolume(VoiceId voice, float volume)
{
    if (voice == 0) return;
    // A queued sound has no channel yet, so the new volume goes into its request and StartNow
    // applies it.
    for (Pending& p : m_Pending)
        if (p.Voice == voice) p.Play.Volume = volume;
    for (std::size_t i = 0; i < m_Channels.size(); ++i)
        if (m_Channels[i].Voice == voice) Mix_Volume(static_cast<int>(i), MixerVolume(volume));
}

bool SdlMixerAudioDevice::IsPlaying(std::uint64_t source) const
{
    for (const Pending& p : m_Pending)
        if (p.Play.Source == source) return true;
    for (std::size_t i = 0; i < m_Channels.size(); ++i)
        if (m_Channels[i].Source == source && IsChannelBusy(static_cast<int>(i))) return true;
    return false;
}

bool SdlMixerAudioDevice::IsVoicePlaying(VoiceId voice) const
{
    if (voice == 0) return false;
    for (const Pending& p : m_Pending)
        if (p.Voice == voice) return true;
    // A sound that ends by itself leaves its entry behind until the channel is reused, so the
    // mixer must confirm it is still playing.
    for (std::size_t i = 0; i < m_Channels.size(); ++i)
        if (m_Channels[i].Voice == voice && IsChannelBusy(static_cast<int>(i))) return true;
    return false;
}

void SdlMixerAudioDevice::ApplyPaused(bool paused)
{
    if (paused)
    {
        // This holds only channels already playing; a sound started later would be heard, which is
        // why StartVoice queues it.
        Mix_Pause(-1);
        return;
    }
    Mix_Resume(-1);
    // The queue is emptied before the starts, which run in the order the sounds were requested.
    std::vector<Pending> pending = std::move(m_Pending);
    m_Pending.clear();
    for (const Pending& p : pending)
        StartNow(p.Voice, p.Play);
}

void SdlMixerAudioDevice::ApplyMasterVolume(float volume)
{
    Mix_MasterVolume(MixerVolume(volume));
}

void SdlMixerAudioDevice::ForgetClip(const AudioClip& clip)
{
    // Queued requests hold a plain pointer to the clip, so they must go before it does.
    std::erase_if(m_Pending, [&clip](const Pending& p) { return p.Play.Clip == &clip; });
    // Freeing a chunk halts the channels still playing it, before its samples go.
    const auto first = m_Prepared.lower_bound({clip.Serial(), INT_MIN});
    // For serial 5 the range runs from {5, INT_MIN} up to {6, INT_MIN}, covering every pitch the
    // clip was converted at.
    const auto last = m_Prepared.lower_bound({clip.Serial() + 1, INT_MIN});
    m_Prepared.erase(first, last);
}

} // namespace engine
