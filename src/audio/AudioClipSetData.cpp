/*
 * Registers the asset that wraps one clip set, stored under "m_ClipSet".
 */
#include "audio/AudioClipSetData.h"

static const engine::Registrar<AudioClipSetData> Registration("AudioClipSetData");

void AudioClipSetData::Reflect(engine::TypeBuilder<AudioClipSetData>& type)
{
    type.Field("m_ClipSet", &AudioClipSetData::m_ClipSet);
}
