#include "opponents/GoalkeeperCatchTrigger.h"
#include "characters/AnimatorMonitor.h"
#include "characters/NpcCharacter.h"
#include "engine/animation/Animator.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "kick/Ball.h"

static const engine::Registrar<GoalkeeperCatchTrigger> Registration("GoalkeeperCatchTrigger");

void GoalkeeperCatchTrigger::Reflect(engine::TypeBuilder<GoalkeeperCatchTrigger>&) {}

void GoalkeeperCatchTrigger::Awake()
{
    // Built at run time on the hips bone, inside the keeper's hierarchy.
    m_Character = GetComponentInParent<NpcCharacter>();
}

engine::Transform* GoalkeeperCatchTrigger::Hand() const
{
    NpcCharacter* character = m_Character.Get();
    AnimatorMonitor* monitor = character ? character->AnimatorMonitor() : nullptr;
    engine::Animator* animator = monitor ? monitor->Animator() : nullptr;
    return animator ? animator->GetBoneTransform(engine::HumanBodyBones::RightHand) : nullptr;
}

void GoalkeeperCatchTrigger::Start()
{
    // The catch happens in the middle of play: the hand has room for the ball from the start.
    if (engine::Transform* hand = Hand()) hand->ReserveChildren(1);
}

void GoalkeeperCatchTrigger::OnTriggerEnter(engine::Collider& other)
{
    // The ball's colliders may sit below the object that carries `Ball`.
    Ball* ball = other.GetComponentInParent<Ball>();
    if (!ball) return;
    engine::Transform* hand = Hand();
    if (!hand) return;

    ball->SetRigidbodyActive(false);
    engine::Transform& carried = ball->GetTransform();
    carried.SetParent(hand, true);
    carried.SetPosition(hand->Position());
}
