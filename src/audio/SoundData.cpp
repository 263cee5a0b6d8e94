#include "audio/SoundData.h"

static const engine::Registrar<SoundData> Registration("SoundData");

void SoundData::Reflect(engine::TypeBuilder<SoundData>& type)
{
    type.Field("m_StartSounds", &SoundData::m_StartSounds)
        .Field("m_FootstepSounds", &SoundData::m_FootstepSounds)
        .Field("m_KickSounds", &SoundData::m_KickSounds)
        .Field("m_LoseSounds", &SoundData::m_LoseSounds)
        .Field("m_WinSounds", &SoundData::m_WinSounds)
        .Field("m_FallSounds", &SoundData::m_FallSounds);
}
