/*
 * Turns a scene object's settings into requests to the current audio device. Play and PlayOneShot
 * both build theirs in MakePlay, which tags it with the instance id, so Stop and IsPlaying can
 * address all sounds of this source together. Only the voice started by Play is remembered, which
 * is why a later volume change reaches the clip but not the one-shots.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include <algorithm>

namespace engine
{

namespace
{

constexpr float MinPitch = 0.1f;
constexpr float MaxPitch = 3.0f;

// Authored values arrive unchecked, so every use goes through these; NaN reads as silence.
float ClampVolume(float volume)
{
    return volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
}
float ClampPitch(float pitch)
{
    return pitch > MinPitch ? std::min(pitch, MaxPitch) : MinPitch;
}

const Registrar<AudioSource> Registration("AudioSource");

} // namespace

void AudioSource::Reflect(TypeBuilder<AudioSource>& t)
{
    t.Field("volume", &AudioSource::m_Volume, Between(0, 1))
        .Field("pitch", &AudioSource::m_Pitch, Above(0))
        .Field("loop", &AudioSource::m_Loop)
        .Field("playOnAwake", &AudioSource::m_PlayOnAwake)
        .Field("clip", &AudioSource::m_Clip)
        .Operation<&AudioSource::Play>("Play")
        .Operation<&AudioSource::Stop>("Stop");
}

void AudioSource::SetVolume(float volume)
{
    const float clamped = ClampVolume(volume);
    if (clamped == m_Volume) return;
    m_Volume = clamped;
    // The clip may have ended already; voice ids are not reused, so an old one cannot reach
    // another sound.
    if (m_ClipVoice != 0) AudioDevice::Current().SetVoiceVolume(m_ClipVoice, m_Volume);
}

void AudioSource::SetPitch(float pitch)
{
    m_Pitch = ClampPitch(pitch);
}

AudioPlay AudioSource::MakePlay(const AudioClip& clip, float volume, bool loop) const
{
    AudioPlay play;
    play.Clip = &clip;
    play.Source = InstanceId();
    play.SourceName = Name();
    // The one-shot scale can push the product past 1: volume 0.5 with scale 4 gives 2, which plays
    // at 1.
    play.Volume = ClampVolume(volume);
    play.Pitch = ClampPitch(m_Pitch);
    play.Loop = loop;
    return play;
}

void AudioSource::Play()
{
    if (!m_Clip || !IsActiveAndEnabled()) return;
    AudioDevice& device = AudioDevice::Current();
    // Stops by voice because stopping by source would cut the one-shots too.
    device.StopVoice(m_ClipVoice);
    m_ClipVoice = device.Play(MakePlay(*m_Clip, ClampVolume(m_Volume), m_Loop));
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale)
{
    if (!IsActiveAndEnabled()) return;
    AudioDevice::Current().Play(MakePlay(clip, ClampVolume(m_Volume) * volumeScale, false));
}

void AudioSource::Stop()
{
    AudioDevice::Current().Stop(InstanceId(), Name());
    m_ClipVoice = 0;
}

bool AudioSource::IsPlaying() const
{
    return AudioDevice::Current().IsPlaying(InstanceId());
}

void AudioSource::OnEnable()
{
    if (m_PlayOnAwake) Play();
}

void AudioSource::OnDisable()
{
    // Only a source that is sounding is stopped, so deactivating silent objects leaves no stop records.
    if (IsPlaying()) Stop();
}

} // namespace engine
