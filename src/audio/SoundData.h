#pragma once
#include "audio/AudioClipSet.h"
#include "engine/assets/Asset.h"

/// The game's sound sets; the stage machine holds the one in use. Besides the six sets of the
/// level's moments it carries one for every other thing the player does or sees answered, so
/// that nothing happens in silence.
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
    /// The shot's stroke is drawn (the finger leaves the screen).
    const AudioClipSet& StrokeSounds() const { return m_StrokeSounds; }
    /// The keeper dives (on his own source).
    const AudioClipSet& DiveSounds() const { return m_DiveSounds; }
    /// The keeper has caught the ball.
    const AudioClipSet& SaveSounds() const { return m_SaveSounds; }
    /// A coin of the win window lands in the balance.
    const AudioClipSet& CoinSounds() const { return m_CoinSounds; }
    const AudioClipSet& WinWindowSounds() const { return m_WinWindowSounds; }
    const AudioClipSet& LoseWindowSounds() const { return m_LoseWindowSounds; }
    /// A shop item bought.
    const AudioClipSet& PurchaseSounds() const { return m_PurchaseSounds; }
    /// A purchase refused for want of coins.
    const AudioClipSet& RefusedSounds() const { return m_RefusedSounds; }
    /// The rewarded ad's coins paid.
    const AudioClipSet& RewardSounds() const { return m_RewardSounds; }
    /// A star of the rating window tapped.
    const AudioClipSet& StarSounds() const { return m_StarSounds; }
    /// Any button tapped.
    const AudioClipSet& ClickSounds() const { return m_ClickSounds; }

    static void Reflect(engine::TypeBuilder<SoundData>& type);

private:
    AudioClipSet m_StartSounds;
    AudioClipSet m_FootstepSounds;
    AudioClipSet m_KickSounds;
    AudioClipSet m_LoseSounds;
    AudioClipSet m_WinSounds;
    AudioClipSet m_FallSounds;
    AudioClipSet m_StrokeSounds;
    AudioClipSet m_DiveSounds;
    AudioClipSet m_SaveSounds;
    AudioClipSet m_CoinSounds;
    AudioClipSet m_WinWindowSounds;
    AudioClipSet m_LoseWindowSounds;
    AudioClipSet m_PurchaseSounds;
    AudioClipSet m_RefusedSounds;
    AudioClipSet m_RewardSounds;
    AudioClipSet m_StarSounds;
    AudioClipSet m_ClickSounds;
};
