/*
 * Feeds the stored sideways, forward and yaw inputs to the character's locomotion on each physics
 * step, and supplies the two halves of moving a body's collision volume onto the hips bone.
 * HipsForBody finds the bone and checks that the needed parts exist; AddHipsTrigger then copies
 * the root capsule, relying on that check, so it must come second.
 */
#include "opponents/NpcAgent.h"
#include "characters/AnimatorMonitor.h"
#include "characters/CharacterLocomotion.h"
#include "characters/NpcCharacter.h"
#include "engine/animation/Animator.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include <string>

static const engine::Registrar<NpcAgent> Registration("NpcAgent");

void NpcAgent::Reflect(engine::TypeBuilder<NpcAgent>&) {}

void NpcAgent::Awake()
{
    m_Character = GetComponent<NpcCharacter>();
}

void NpcAgent::FixedUpdate()
{
    NpcCharacter* character = m_Character.Get();
    if (!character || !character->Locomotion()) return;
    // The inputs are not cleared here: the last values set apply again on every step until a
    // subclass changes them.
    character->Locomotion()->Move(m_Horizontal, m_Vertical, m_DeltaYaw, engine::Time::FixedDeltaTime());
}

engine::GameObject* NpcAgent::HipsForBody(const char* role)
{
    NpcCharacter* character = Character();
    ::AnimatorMonitor* monitor = character ? character->AnimatorMonitor() : nullptr;
    engine::Animator* animator = monitor ? monitor->Animator() : nullptr;
    engine::Transform* hips = animator ? animator->GetBoneTransform(engine::HumanBodyBones::Hips) : nullptr;
    // Tested before anything is added to the bone, because AddHipsTrigger uses the root capsule
    // without a null check.
    if (!hips || !GetComponent<engine::CapsuleCollider>())
    {
        engine::Log::Error(GetGameObject().Path() + ": the " + role +
                           " needs a humanoid animator and a capsule collider");
        return nullptr;
    }
    return &hips->GetGameObject();
}

void NpcAgent::AddHipsTrigger(engine::GameObject& hips)
{
    engine::CapsuleCollider* body = GetComponent<engine::CapsuleCollider>();
    engine::CapsuleCollider& trigger = hips.AddComponent<engine::CapsuleCollider>();
    trigger.SetHeight(body->Height());
    trigger.SetRadius(body->Radius());
    trigger.SetIsTrigger(true);
    // Goes last, after the height and radius have been read from it.
    GetWorld().Destroy(*body);
}
