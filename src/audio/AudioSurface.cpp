#include "audio/AudioSurface.h"
#include "audio/AudioClipSetData.h"
#include "audio/AudioManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "kick/Ball.h"

static const engine::Registrar<AudioSurface> Registration("AudioSurface");

void AudioSurface::Reflect(engine::TypeBuilder<AudioSurface>& type)
{
    type.Field("m_ClipSetData", &AudioSurface::m_ClipSetData);
}

void AudioSurface::OnCollisionEnter(const engine::Collision& collision)
{
    // The ball's colliders may sit on its children (the skin), so look up the hierarchy.
    if (!collision.OtherCollider || !collision.OtherCollider->GetComponentInParent<Ball>()) return;
    if (!m_ClipSetData) return;
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayAudioClipSet(m_ClipSetData->ClipSet(), 1.0f);
}
