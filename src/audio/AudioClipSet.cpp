/*
 * Registers the clip set and picks its random clip.
 */
#include "audio/AudioClipSet.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Random.h"

static const engine::Registrar<AudioClipSet> Registration("AudioClipSet");

void AudioClipSet::Reflect(engine::TypeBuilder<AudioClipSet>& type)
{
    type.Field("clips", &AudioClipSet::clips);
}

const engine::AudioClip* AudioClipSet::GetRandomClip() const
{
    if (clips.empty()) return nullptr;
    // The size is passed as the upper bound, which Range leaves out: three clips give index 0, 1
    // or 2.
    return clips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
}
