/*
 * Plays random clips from sound sets, either on a source the caller gives or on one shared source
 * that is found or created on demand. The static instance is cleared before a scene loads, so each
 * run starts with its own manager.
 */
#include "audio/AudioManager.h"
#include "audio/AudioClipSet.h"
#include "engine/app/Startup.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

static const engine::Registrar<AudioManager> Registration("AudioManager");

namespace
{
// The manager of a previous run must not answer for this one.
const engine::Startup::BeforeSceneLoad ResetAtStartup(&AudioManager::DomainReset);
} // namespace

engine::AudioSource& AudioManager::DefaultAudioSorce()
{
    if (!m_DefaultAudioSource) m_DefaultAudioSource = GetComponent<engine::AudioSource>();
    if (!m_DefaultAudioSource) m_DefaultAudioSource = &GetGameObject().AddComponent<engine::AudioSource>();
    return *m_DefaultAudioSource;
}

void AudioManager::Stop()
{
    DefaultAudioSorce().Stop();
}

void AudioManager::PlayAudioClipSet(engine::AudioSource& source, const AudioClipSet& clipSet)
{
    // An empty set gives null and is simply silent.
    if (const engine::AudioClip* clip = clipSet.GetRandomClip()) source.PlayOneShot(*clip);
}

void AudioManager::PlayAudioClipSet(const AudioClipSet& clipSet, float volume)
{
    engine::AudioSource& source = DefaultAudioSorce();
    // The volume belongs to the source, not to the clip, so it is set before the sound starts.
    source.SetVolume(volume);
    PlayAudioClipSet(source, clipSet);
}

void AudioManager::DomainReset()
{
    instance = nullptr;
    // Cleared along with the instance, or the quitting mark of the last run would carry over into
    // this one.
    ApplicationIsQuitting() = false;
}
