#pragma once
#include "engine/audio/AudioDevice.h"

namespace bench
{

/// Hears nothing and keeps nothing: the headless stand-in records every play for the tests, which
/// is their business and not the frame's.
class MuteAudioDevice final : public engine::AudioDevice
{
public:
    void Stop(std::uint64_t, std::string_view) override {}
    void StopVoice(engine::VoiceId) override {}
    bool IsPlaying(std::uint64_t) const override { return false; }
    bool IsVoicePlaying(engine::VoiceId) const override { return false; }

protected:
    void StartVoice(engine::VoiceId, const engine::AudioPlay&) override {}
    void ApplyPaused(bool) override {}
    void ApplyMasterVolume(float) override {}
};

} // namespace bench
