/*
 * Registers the asset that gathers the game's sound sets and ties each set to the key it is stored
 * under. Every field is a whole AudioClipSet, whose own description supplies the clips inside it.
 */
#include "audio/SoundData.h"

static const engine::Registrar<SoundData> Registration("SoundData");

void SoundData::Reflect(engine::TypeBuilder<SoundData>& type)
{
    // A new set needs its line here as well as its member and getter; without it the set stays
    // empty after loading and AudioManager plays nothing for it.
    type.Field("m_StartSounds", &SoundData::m_StartSounds)
        .Field("m_FootstepSounds", &SoundData::m_FootstepSounds)
        .Field("m_KickSounds", &SoundData::m_KickSounds)
        .Field("m_LoseSounds", &SoundData::m_LoseSounds)
        .Field("m_WinSounds", &SoundData::m_WinSounds)
        .Field("m_FallSounds", &SoundData::m_FallSounds)
        .Field("m_StrokeSounds", &SoundData::m_StrokeSounds)
        .Field("m_DiveSounds", &SoundData::m_DiveSounds)
        .Field("m_SaveSounds", &SoundData::m_SaveSounds)
        .Field("m_CoinSounds", &SoundData::m_CoinSounds)
        .Field("m_WinWindowSounds", &SoundData::m_WinWindowSounds)
        .Field("m_LoseWindowSounds", &SoundData::m_LoseWindowSounds)
        .Field("m_PurchaseSounds", &SoundData::m_PurchaseSounds)
        .Field("m_RefusedSounds", &SoundData::m_RefusedSounds)
        .Field("m_RewardSounds", &SoundData::m_RewardSounds)
        .Field("m_StarSounds", &SoundData::m_StarSounds)
        .Field("m_ClickSounds", &SoundData::m_ClickSounds);
}
