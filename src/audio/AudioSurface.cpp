#include "audio/AudioSurface.h"
#include "audio/AudioClipSetData.h"
#include "audio/AudioManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "kick/Ball.h"
#include <algorithm>
#include <glm/geometric.hpp>

static const engine::Registrar<AudioSurface> Registration("AudioSurface");

void AudioSurface::Reflect(engine::TypeBuilder<AudioSurface>& type)
{
    type.Field("m_ClipSetData", &AudioSurface::m_ClipSetData)
        .Field("m_MinImpactSpeed", &AudioSurface::m_MinImpactSpeed);
}

namespace
{
/// How fast the two sides closed in along the contact normal (0 when they slid or parted).
float ImpactSpeed(const engine::Collision& collision)
{
    if (collision.ContactCount == 0) return collision.RelativeSpeed();
    // Seen from this side the normal points out of the ball into the surface, and the relative
    // velocity is the ball's: their product is how fast it came in.
    return std::max(0.0f, glm::dot(collision.RelativeVelocity, collision.Contacts[0].Normal));
}
} // namespace

void AudioSurface::OnCollisionEnter(const engine::Collision& collision)
{
    // The ball's colliders may sit on its children (the skin), so look up the hierarchy.
    if (!collision.OtherCollider || !collision.OtherCollider->GetComponentInParent<Ball>()) return;
    if (!m_ClipSetData) return;
    if (m_MinImpactSpeed > 0.0f && ImpactSpeed(collision) < m_MinImpactSpeed) return;
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayAudioClipSet(m_ClipSetData->ClipSet(), 1.0f);
}
