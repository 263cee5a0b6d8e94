#pragma once
#include "engine/audio/AudioDevice.h"
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace engine
{

class AudioClip;

/// A speaker on a scene object. One-shots overlap one another and the source's own clip; Stop
/// silences everything this source started and nothing else. A disabled or inactive source
/// plays nothing, and disabling or destroying it silences it.
class AudioSource : public Behaviour
{
public:
    /// 0..1: the source's own clip follows a change at once (a loop can swell and fade); one-shots
    /// keep the volume they started with.
    float Volume() const { return m_Volume; }
    void SetVolume(float volume);
    /// Playback speed, 0.1..3, applied to sounds started afterwards.
    float Pitch() const { return m_Pitch; }
    void SetPitch(float pitch);
    /// Whether `Play` repeats the clip until stopped (one-shots never repeat).
    bool Loop() const { return m_Loop; }
    void SetLoop(bool loop) { m_Loop = loop; }
    /// Plays the clip whenever the source becomes enabled and active.
    bool PlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool playOnAwake) { m_PlayOnAwake = playOnAwake; }
    const AudioClip* Clip() const { return m_Clip; }
    void SetClip(const AudioClip* clip) { m_Clip = clip; }

    /// (Re)starts the source's clip; a clip still sounding from an earlier Play is cut, one-shots
    /// carry on.
    void Play();
    /// Plays `clip` once at Volume() * volumeScale, over whatever already sounds.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);
    void Stop();
    /// True while any sound of this source plays (its clip or any one-shot).
    bool IsPlaying() const;
    /// The sound `Play` started (0 before the first Play or after Stop).
    VoiceId ClipVoice() const { return m_ClipVoice; }

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<AudioSource>& t);

private:
    AudioPlay MakePlay(const AudioClip& clip, float volume, bool loop) const;

    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Loop = false;
    bool m_PlayOnAwake = false;
    const AudioClip* m_Clip = nullptr;
    VoiceId m_ClipVoice = 0;
};

} // namespace engine
