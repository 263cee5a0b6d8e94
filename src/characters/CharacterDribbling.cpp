#include "characters/CharacterDribbling.h"
#include "characters/AnimatorMonitor.h"
#include "characters/BaseCharacter.h"
#include "engine/animation/Animator.h"
#include "engine/core/Delegate.h"
#include "engine/core/Transform.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "kick/Ball.h"

static const engine::Registrar<CharacterDribbling> Registration("CharacterDribbling");

void CharacterDribbling::Reflect(engine::TypeBuilder<CharacterDribbling>& type)
{
    type.Field("m_DribblingOffset", &CharacterDribbling::m_DribblingOffset)
        .Field("m_PositionOffset", &CharacterDribbling::m_PositionOffset);
}

void CharacterDribbling::Awake()
{
    m_Character = GetComponent<BaseCharacter>();
    UpdateFollowTarget();
    if (m_Character && !m_Listening)
    {
        m_Character->OnSkinChanged().Add(
            engine::Delegate<void(CharacterSkin&)>(this, &CharacterDribbling::OnSkinChanged));
        m_Listening = true;
    }
}

void CharacterDribbling::Start()
{
    // The level manager creates the ball right after the player, so it exists by now.
    if (LevelManager* levels = LevelManager::Instance()) m_Ball = levels->Ball();
    if (m_Ball) m_Ball->SetRigidbodyActive(false);
    // The listener is deliberately kept (see the class comment); the bone is read again here only
    // for a character whose animator was not ready in the creation hook.
    if (!m_FollowTarget) UpdateFollowTarget();
}

void CharacterDribbling::OnDestroy()
{
    if (m_Character && m_Listening)
        m_Character->OnSkinChanged().Remove(
            engine::Delegate<void(CharacterSkin&)>(this, &CharacterDribbling::OnSkinChanged));
    m_Listening = false;
}

void CharacterDribbling::Update()
{
    const GameManager* game = GameManager::Instance();
    if (!game || game->Stage() != GameManager::GameStage::Dribbling) return;
    PlaceBall();
}

void CharacterDribbling::PlaceBall()
{
    if (!m_Ball || !m_FollowTarget) return;
    const engine::Transform& foot = *m_FollowTarget;
    const glm::vec3 offset = GetTransform().Rotation() * (m_DribblingOffset * foot.LocalScale());
    const glm::vec3 footPosition = foot.Position();
    // The foot's height and the offset's vertical part are dropped: the ball rolls on the ground.
    const glm::vec3 destination(footPosition.x + offset.x + m_PositionOffset.x, m_PositionOffset.y,
                                footPosition.z + offset.z + m_PositionOffset.z);
    if (IsValidDestination(destination) || !IsBallInFront()) m_Ball->GetTransform().SetPosition(destination);
}

bool CharacterDribbling::IsValidDestination(const glm::vec3& position) const
{
    const glm::vec3 origin = GetTransform().Position();
    return glm::distance(origin, position) >= glm::distance(origin, m_Ball->GetTransform().Position());
}

bool CharacterDribbling::IsBallInFront() const
{
    const glm::vec3 local = GetTransform().InverseTransformPoint(m_Ball->GetTransform().Position());
    // Strictly under 90 degrees from local forward is a positive forward component; a ball at the
    // character's very origin has no direction and counts as in front.
    if (glm::dot(local, local) == 0.0f) return true;
    return local.z > 0.0f;
}

void CharacterDribbling::UpdateFollowTarget()
{
    m_FollowTarget = nullptr;
    if (!m_Character) return;
    const ::AnimatorMonitor* monitor = m_Character->AnimatorMonitor();
    engine::Animator* animator = monitor ? monitor->Animator() : nullptr;
    if (animator) m_FollowTarget = animator->GetBoneTransform(engine::HumanBodyBones::RightFoot);
}

void CharacterDribbling::OnSkinChanged(CharacterSkin&)
{
    UpdateFollowTarget();
}
