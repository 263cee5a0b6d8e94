#include "engine/audio/AudioDevice.h"
#include "engine/audio/NullAudioDevice.h"
#include <algorithm>

namespace engine
{

namespace
{

std::unique_ptr<AudioDevice>& Installed()
{
    static std::unique_ptr<AudioDevice> device;
    return device;
}

// Read by ReleaseClip, which may run from a clip destroyed during exit, after `Installed` is gone:
// a plain pointer outlives every destructor.
AudioDevice* s_Current = nullptr;

// Voice ids are unique across devices, so a handle kept over a device change never matches a
// sound of the new device.
VoiceId s_NextVoice = 1;

float Clamp01(float value)
{
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

} // namespace

AudioDevice::~AudioDevice()
{
    if (s_Current == this) s_Current = nullptr;
}

AudioDevice& AudioDevice::Current()
{
    if (!s_Current) Set(nullptr);
    return *s_Current;
}

void AudioDevice::Set(std::unique_ptr<AudioDevice> device)
{
    if (!device) device = std::make_unique<NullAudioDevice>();
    std::unique_ptr<AudioDevice> previous = std::move(Installed());
    if (previous)
    {
        device->SetMasterVolume(previous->MasterVolume());
        device->SetPaused(previous->IsPaused());
    }
    Installed() = std::move(device);
    s_Current = Installed().get();
}

Event<const AudioPlay&>& AudioDevice::OnPlay()
{
    static Event<const AudioPlay&> event;
    return event;
}

VoiceId AudioDevice::Play(const AudioPlay& play)
{
    if (!play.Clip) return 0;
    const VoiceId voice = s_NextVoice++;
    OnPlay().Invoke(play);
    StartVoice(voice, play);
    return voice;
}

void AudioDevice::SetPaused(bool paused)
{
    if (paused == m_Paused) return;
    m_Paused = paused;
    ApplyPaused(paused);
}

void AudioDevice::SetMasterVolume(float volume)
{
    m_MasterVolume = Clamp01(volume);
    ApplyMasterVolume(m_MasterVolume);
}

void AudioDevice::ReleaseClip(const AudioClip& clip)
{
    if (s_Current) s_Current->ForgetClip(clip);
}

} // namespace engine
