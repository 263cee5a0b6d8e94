#pragma once
#include "engine/audio/AudioPlay.h"
#include "engine/core/Event.h"
#include <cstdint>
#include <memory>
#include <string_view>

namespace engine
{

class AudioClip;

/// Handle of one started sound; 0 means none.
using VoiceId = std::uint64_t;

/// Where sounds go: the SDL_mixer output or a silent stand-in that only keeps time. One device is
/// current for the whole run, chosen at start-up; sources talk to `Current()`.
class AudioDevice
{
public:
    virtual ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// The device in use; a NullAudioDevice until `Set` chooses another.
    static AudioDevice& Current();
    /// Replaces the current device (null puts a NullAudioDevice back). Master volume and pause
    /// carry over to the new device.
    static void Set(std::unique_ptr<AudioDevice> device);

    /// Raised for every sound started on any device, before it is mixed (the trace listens here).
    static Event<const AudioPlay&>& OnPlay();

    /// Starts `play.Clip`, overlapping whatever already sounds. Returns 0 when there is no clip.
    VoiceId Play(const AudioPlay& play);
    /// Silences every sound of `source` and nothing else.
    virtual void Stop(std::uint64_t source, std::string_view sourceName) = 0;
    /// Silences one sound, if it is still playing.
    virtual void StopVoice(VoiceId voice) = 0;
    /// Changes the loudness (0..1) of one sound while it plays: a loop that swells and fades. A
    /// device that cannot leaves the sound as it is.
    virtual void SetVoiceVolume(VoiceId /*voice*/, float /*volume*/) {}
    /// True while any sound of `source` plays (or waits for the pause to end).
    virtual bool IsPlaying(std::uint64_t source) const = 0;
    virtual bool IsVoicePlaying(VoiceId voice) const = 0;

    /// Freezes every sound (an advert covers the game); sounds started meanwhile begin on resume.
    void SetPaused(bool paused);
    bool IsPaused() const { return m_Paused; }
    /// 0..1 over every source.
    void SetMasterVolume(float volume);
    float MasterVolume() const { return m_MasterVolume; }

    /// Called by a clip that is going away, so no device keeps anything made from it.
    static void ReleaseClip(const AudioClip& clip);

protected:
    AudioDevice() = default;

    virtual void StartVoice(VoiceId voice, const AudioPlay& play) = 0;
    virtual void ApplyPaused(bool paused) = 0;
    virtual void ApplyMasterVolume(float volume) = 0;
    /// Drop whatever was prepared or queued for `clip`.
    virtual void ForgetClip(const AudioClip& /*clip*/) {}

private:
    bool m_Paused = false;
    float m_MasterVolume = 1.0f;
};

} // namespace engine
