#pragma once
#include "core/Singleton.h"
#include "engine/core/Ref.h"

namespace engine
{
class AudioSource;
}
struct AudioClipSet;

/// Plays the game's sound sets as overlapping one-shots on one shared source, which a level
/// change silences.
class AudioManager : public Singleton<AudioManager>
{
public:
    /// The shared source: the one on the manager's object, added there on first use if missing.
    engine::AudioSource& DefaultAudioSorce();

    /// Silences everything the shared source plays, one-shots included.
    void Stop();
    /// One random clip of the set, once, on `source` at its own volume.
    void PlayAudioClipSet(engine::AudioSource& source, const AudioClipSet& clipSet);
    /// Sets the shared source's volume (kept for later sounds), then plays one random clip of the set on it.
    void PlayAudioClipSet(const AudioClipSet& clipSet, float volume);

    /// Forgets the manager of an earlier run; registered with the engine's earliest start-up phase.
    static void DomainReset();

private:
    engine::Ref<engine::AudioSource> m_DefaultAudioSource;
};
