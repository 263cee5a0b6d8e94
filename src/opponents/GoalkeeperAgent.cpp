/*
 * Walks the keeper from side to side while the stage is `Kicking`, then hands him over to a dive
 * animation when the kick event arrives. The kick sets `m_Jumped`, which stops the patrol, and the
 * side of the dive follows from where he stands relative to the spot recorded in `Start`. The goal
 * result then ends the dive's root motion and selects a finishing animation.
 */
#include "opponents/GoalkeeperAgent.h"
#include "audio/SoundData.h"
#include "characters/Abilities.h"
#include "characters/AnimatorMonitor.h"
#include "characters/NpcCharacter.h"
#include "core/Events.h"
#include "core/eventbus/EventHandler.h"
#include "engine/animation/Animator.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/GameManager.h"
#include "opponents/GoalkeeperCatchTrigger.h"
#include <glm/geometric.hpp>

static const engine::Registrar<GoalkeeperAgent> Registration("GoalkeeperAgent");

void GoalkeeperAgent::Reflect(engine::TypeBuilder<GoalkeeperAgent>& type)
{
    type.Base<NpcAgent>().Field("m_MovementOffset", &GoalkeeperAgent::m_MovementOffset);
}

void GoalkeeperAgent::Awake()
{
    NpcAgent::Awake();
    eventbus::EventHandler::Subscribe(Events::OnKick, this, &GoalkeeperAgent::OnKick);
    eventbus::EventHandler::Subscribe(Events::OnGoalResult, this, &GoalkeeperAgent::OnGoalResult);
}

void GoalkeeperAgent::Start()
{
    NpcAgent::Start();
    // Both the patrol limit and the choice of dive are measured from this spot.
    m_StartPosition = GetTransform().Position();
    m_DiveSource = GetComponent<engine::AudioSource>();
    SetupCatchTrigger();
}

void GoalkeeperAgent::OnDestroy()
{
    NpcAgent::OnDestroy();
    eventbus::EventHandler::Unsubscribe(Events::OnKick, this, &GoalkeeperAgent::OnKick);
    eventbus::EventHandler::Unsubscribe(Events::OnGoalResult, this, &GoalkeeperAgent::OnGoalResult);
}

void GoalkeeperAgent::Update()
{
    const GameManager* game = GameManager::Instance();
    const bool patrolling = game && game->Stage() == GameManager::GameStage::Kicking && !m_Jumped;
    SetHorizontal(patrolling ? static_cast<float>(m_Sign) : 0.0f);
}

void GoalkeeperAgent::FixedUpdate()
{
    const engine::Transform& transform = GetTransform();
    // Tests a point one unit ahead, so he turns before reaching the limit: with a limit of 2,
    // standing 1.2 units out and heading outwards puts the probe at 2.2 and flips the sign.
    const glm::vec3 probe = transform.Position() + transform.Right() * static_cast<float>(m_Sign);
    if (glm::distance(probe, m_StartPosition) > m_MovementOffset) m_Sign = -m_Sign;
    NpcAgent::FixedUpdate();
}

void GoalkeeperAgent::OnKick(glm::vec3 force)
{
    Jump(force);
}

void GoalkeeperAgent::Jump(glm::vec3)
{
    // Set before the monitor is looked up, so the patrol ends even if no animation can play.
    m_Jumped = true;
    // World x whatever the facing: the authored dives are paired with the goal's sides.
    const float dx = GetTransform().Position().x - m_StartPosition.x;
    NpcCharacter* character = Character();
    AnimatorMonitor* monitor = character ? character->AnimatorMonitor() : nullptr;
    if (!monitor) return;
    // Root motion lets the dive animation move the body, now that the sideways input is zero.
    if (engine::Animator* animator = monitor->Animator()) animator->SetApplyRootMotion(true);
    monitor->SetAbilityIndexParameter(Abilities::GoalKeeperCatch);
    // At 0.4 units towards negative x from the start `dx` is -0.4 and the parameter is 1; at +0.4
    // it is 0. Standing exactly on the start spot counts as 1.
    monitor->SetAbilityIndexIntDataParameter(dx <= 0.0f ? 1 : 0);
    // From the keeper himself, as his footsteps are: the dive is his.
    // Found at the start, so that the kick's frame does not search the keeper's components; one
    // added or removed since is looked up as before.
    engine::AudioSource* source = m_DiveSource.Get();
    if (!source) source = GetComponent<engine::AudioSource>();
    if (source) GameManager::PlaySound(&SoundData::DiveSounds, source);
}

void GoalkeeperAgent::OnGoalResult(bool isWin)
{
    NpcCharacter* character = Character();
    AnimatorMonitor* monitor = character ? character->AnimatorMonitor() : nullptr;
    if (!monitor) return;
    // Hands movement back from the animation before the finish is chosen.
    if (engine::Animator* animator = monitor->Animator()) animator->SetApplyRootMotion(false);
    monitor->SetAbilityIndexParameter(Abilities::FinishAnimation);
    // `isWin` speaks for the footballer, so 1 here means the keeper was beaten. A later result
    // overwrites an earlier one.
    monitor->SetAbilityIndexIntDataParameter(isWin ? 1 : 0);
}

// The new trigger is not kept, as the keeper subscribes to nothing on it.
void GoalkeeperAgent::SetupCatchTrigger()
{
    // The only volume from now on is the one on the hips, which follows the dive.
    MoveBodyOntoHips<GoalkeeperCatchTrigger>("keeper");
}
