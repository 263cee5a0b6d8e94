#pragma once
#include "engine/audio/AudioDevice.h"
#include <string>
#include <vector>

namespace engine
{

/// The silent device of headless runs and tests: plays nothing, records every play and stop,
/// and times each sound by its clip's length against the game clock so `IsPlaying` answers as
/// it would with sound.
class NullAudioDevice final : public AudioDevice
{
public:
    /// Seconds of the clock the sounds are timed against.
    using Clock = double (*)();

    struct PlayRecord
    {
        std::string Clip;   ///< asset name of the clip
        std::string Source; ///< object name of the source
        float Volume;       ///< source volume times the one-shot's scale, before the master volume
        float Pitch;
        bool Loop;
        double Time; ///< clock seconds when it was asked for
    };

    struct StopRecord
    {
        std::string Source;
        double Time;
    };

    /// By default sounds run on unscaled game time: like a real mixer they keep going when the time
    /// scale is 0, and only `SetPaused` holds them.
    explicit NullAudioDevice(Clock clock = nullptr);

    const std::vector<PlayRecord>& Plays() const { return m_Plays; }
    const std::vector<StopRecord>& Stops() const { return m_Stops; }
    void ClearRecords();

    void Stop(std::uint64_t source, std::string_view sourceName) override;
    void StopVoice(VoiceId voice) override;
    /// Records the change as a play record's volume would read: see VoiceVolume.
    void SetVoiceVolume(VoiceId voice, float volume) override;
    /// The loudness a playing sound has now (its start volume, or the last change); -1 when it is
    /// not playing.
    float VoiceVolume(VoiceId voice) const;
    bool IsPlaying(std::uint64_t source) const override;
    bool IsVoicePlaying(VoiceId voice) const override;

private:
    struct Voice
    {
        VoiceId Id;
        std::uint64_t Source;
        double End; ///< on the device's own clock, which stands still while paused
        float Volume;
    };

    void StartVoice(VoiceId voice, const AudioPlay& play) override;
    void ApplyPaused(bool paused) override;
    void ApplyMasterVolume(float) override {}

    double ClockNow() const;
    /// The clock minus every paused stretch.
    double DeviceNow() const;
    void DropFinished();

    Clock m_Clock;
    double m_PausedAt = 0.0;
    double m_PausedTotal = 0.0;
    std::vector<Voice> m_Voices;
    std::vector<PlayRecord> m_Plays;
    std::vector<StopRecord> m_Stops;
};

} // namespace engine
