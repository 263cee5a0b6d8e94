/*
 * Keeps time for sounds without playing them. StartVoice gives each voice an end time on a device
 * clock that stands still during pauses, and the queries compare that end with the present. Plays
 * and stops are recorded apart from the voices, in plain clock time, so ClearRecords does not
 * change what counts as playing.
 */
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"
#include <algorithm>
#include <limits>

namespace engine
{

namespace
{
constexpr float MinPitch = 0.01f;
}

NullAudioDevice::NullAudioDevice(Clock clock) : m_Clock(clock) {}

void NullAudioDevice::ClearRecords()
{
    m_Plays.clear();
    m_Stops.clear();
}

double NullAudioDevice::ClockNow() const
{
    return m_Clock ? m_Clock() : Time::UnscaledTime();
}

double NullAudioDevice::DeviceNow() const
{
    // Paused at clock 10 and resumed at 14, the device reads 10 at both moments and 11 at clock
    // 15.
    return (IsPaused() ? m_PausedAt : ClockNow()) - m_PausedTotal;
}

void NullAudioDevice::DropFinished()
{
    const double now = DeviceNow();
    // The queries are const and check End themselves, so ended voices are removed only when
    // another sound starts.
    std::erase_if(m_Voices, [now](const Voice& v) { return v.End <= now; });
}

void NullAudioDevice::StartVoice(VoiceId voice, const AudioPlay& play)
{
    m_Plays.push_back(
        {play.Clip->Name(), std::string(play.SourceName), play.Volume, play.Pitch, play.Loop, ClockNow()});
    DropFinished();
    // A 3-second clip at pitch 2 lasts 1.5 seconds. A loop never ends by itself, and a clip
    // without length is recorded but gets no voice.
    const double duration = play.Loop ? std::numeric_limits<double>::infinity()
                                      : play.Clip->Length() / std::max(play.Pitch, MinPitch);
    if (duration > 0.0) m_Voices.push_back({voice, play.Source, DeviceNow() + duration, play.Volume});
}

void NullAudioDevice::SetVoiceVolume(VoiceId voice, float volume)
{
    for (Voice& v : m_Voices)
        if (v.Id == voice) v.Volume = volume;
}

float NullAudioDevice::VoiceVolume(VoiceId voice) const
{
    const double now = DeviceNow();
    for (const Voice& v : m_Voices)
        if (v.Id == voice && v.End > now) return v.Volume;
    return -1.0f;
}

void NullAudioDevice::Stop(std::uint64_t source, std::string_view sourceName)
{
    m_Stops.push_back({std::string(sourceName), ClockNow()});
    std::erase_if(m_Voices, [source](const Voice& v) { return v.Source == source; });
}

void NullAudioDevice::StopVoice(VoiceId voice)
{
    std::erase_if(m_Voices, [voice](const Voice& v) { return v.Id == voice; });
}

bool NullAudioDevice::IsPlaying(std::uint64_t source) const
{
    const double now = DeviceNow();
    return std::any_of(m_Voices.begin(), m_Voices.end(),
                       [&](const Voice& v) { return v.Source == source && v.End > now; });
}

bool NullAudioDevice::IsVoicePlaying(VoiceId voice) const
{
    const double now = DeviceNow();
    return std::any_of(m_Voices.begin(), m_Voices.end(),
                       [&](const Voice& v) { return v.Id == voice && v.End > now; });
}

void NullAudioDevice::ApplyPaused(bool paused)
{
    if (paused)
        m_PausedAt = ClockNow();
    else
        m_PausedTotal += std::max(0.0, ClockNow() - m_PausedAt);
}

} // namespace engine
