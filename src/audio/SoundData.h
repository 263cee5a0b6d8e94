#pragma once
#include "audio/AudioClipSet.h"
#include "engine/assets/Asset.h"

/// The game's sound sets; the stage machine holds the one in use.
class SoundData : public engine::Asset
{
public:
    /// The level is started by the tap.
    const AudioClipSet& StartSounds() const { return m_StartSounds; }
    /// A foot touches the ground (on the character's own source).
    const AudioClipSet& FootstepSounds() const { return m_FootstepSounds; }
    const AudioClipSet& KickSounds() const { return m_KickSounds; }
    /// The shot missed.
    const AudioClipSet& LoseSounds() const { return m_LoseSounds; }
    /// The shot went in.
    const AudioClipSet& WinSounds() const { return m_WinSounds; }
    /// The player was tackled.
    const AudioClipSet& FallSounds() const { return m_FallSounds; }

    static void Reflect(engine::TypeBuilder<SoundData>& type);

private:
    AudioClipSet m_StartSounds;
    AudioClipSet m_FootstepSounds;
    AudioClipSet m_KickSounds;
    AudioClipSet m_LoseSounds;
    AudioClipSet m_WinSounds;
    AudioClipSet m_FallSounds;
};
