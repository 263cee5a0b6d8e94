/*
 * Steers a defender by setting movement inputs every frame and turning its heading, while trigger
 * events switch its behaviour. `Update` clears the inputs, then lets the run, the turn and the
 * patrol add theirs; `FixedUpdate` decides when the patrol reverses. The run zone supplies a
 * target, the slide zone sets `m_Slided`, which ends the steering, and the volume on the hips
 * starts a delayed `RunOn` that closes the slide and holds the forward input. That volume has to
 * be built in `Start` before it can be subscribed to.
 */
#include "opponents/DefenderAgent.h"
#include "characters/Abilities.h"
#include "characters/AnimatorMonitor.h"
#include "characters/CharacterLocomotion.h"
#include "characters/NpcCharacter.h"
#include "characters/PlayerCharacter.h"
#include "core/ColliderDelegator.h"
#include "engine/animation/Animator.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "opponents/ObstacleTrigger.h"
#include <cstring>
#include <glm/geometric.hpp>

static const engine::Registrar<DefenderAgent> Registration("DefenderAgent");

namespace
{
/// Seconds from a touch of the body until the defender gives up its slide and runs on.
constexpr float RunOnDelay = 1.0f;

bool IsDribbling()
{
    const GameManager* game = GameManager::Instance();
    return game && game->Stage() == GameManager::GameStage::Dribbling;
}
} // namespace

void DefenderAgent::Reflect(engine::TypeBuilder<DefenderAgent>& type)
{
    type.Base<NpcAgent>()
        .Field("m_DoSlide", &DefenderAgent::m_DoSlide)
        .Field("m_RotateToPlayer", &DefenderAgent::m_RotateToPlayer)
        .Field("m_RunToPlayer", &DefenderAgent::m_RunToPlayer)
        .Field("m_MovementOffset", &DefenderAgent::m_MovementOffset)
        .Field("m_SlideOffset", &DefenderAgent::m_SlideOffset)
        .Field("m_SlideColliderDelegator", &DefenderAgent::m_SlideColliderDelegator)
        .Field("m_RunColliderDelegator", &DefenderAgent::m_RunColliderDelegator);
}

void DefenderAgent::Awake()
{
    NpcAgent::Awake();
    m_StartPosition = GetTransform().Position();
    // Without a positive limit the sign stays 0, and since `FixedUpdate` only negates it, it
    // remains 0: no sideways input ever comes from it.
    if (m_MovementOffset > 0.0f) m_HorizontalSign = 1;
    if (ColliderDelegator* run = m_RunColliderDelegator.Get())
        run->OnEnterEvent().Add(
            engine::Delegate<void(engine::Collider&)>(this, &DefenderAgent::OnRunTriggerEnter));
    if (ColliderDelegator* slide = m_SlideColliderDelegator.Get())
        slide->OnEnterEvent().Add(
            engine::Delegate<void(engine::Collider&)>(this, &DefenderAgent::OnSliderTriggerEnter));
}

void DefenderAgent::Start()
{
    NpcAgent::Start();
    SetupObstacleTrigger();
    if (ObstacleTrigger* obstacle = m_ObstacleTrigger.Get())
        obstacle->OnPlayerEnter().Add(
            engine::Delegate<void(PlayerCharacter&)>(this, &DefenderAgent::OnPlayerEnterObstacleTrigger));
}

void DefenderAgent::OnDestroy()
{
    NpcAgent::OnDestroy();
    // Removal is given the same object and method as the matching `Add`, so a handler added in
    // `Awake` or `Start` needs its counterpart here.
    if (ColliderDelegator* run = m_RunColliderDelegator.Get())
        run->OnEnterEvent().Remove(
            engine::Delegate<void(engine::Collider&)>(this, &DefenderAgent::OnRunTriggerEnter));
    if (ColliderDelegator* slide = m_SlideColliderDelegator.Get())
        slide->OnEnterEvent().Remove(
            engine::Delegate<void(engine::Collider&)>(this, &DefenderAgent::OnSliderTriggerEnter));
    if (ObstacleTrigger* obstacle = m_ObstacleTrigger.Get())
        obstacle->OnPlayerEnter().Remove(
            engine::Delegate<void(PlayerCharacter&)>(this, &DefenderAgent::OnPlayerEnterObstacleTrigger));
}

void DefenderAgent::Update()
{
    SetHorizontal(0.0f);
    SetDeltaYaw(0.0f);
    // Once `RunOn` has set the flag, forward input holds in every stage; the input from `DoRun`
    // needs `Dribbling`.
    SetVertical(m_PlayerEnterObstacle ? 1.0f : 0.0f);
    if (m_RunTarget && !m_Slided) DoRun();
    if (m_RotateToPlayer && !m_Slided) DoRotate();
    DoMovement();
}

void DefenderAgent::FixedUpdate()
{
    const engine::Transform& transform = GetTransform();
    // The probe looks one unit ahead in the patrol direction, so the turn comes before the body
    // reaches the limit. With a limit of 3 and the defender 2.1 units to the right of its start,
    // the probe is 3.1 away and the sign becomes -1. The next probe is then about 1.1 away, so he
    // keeps going left until he is past 2 units on that side.
    const glm::vec3 probe = transform.Position() + transform.Right() * static_cast<float>(m_HorizontalSign);
    if (glm::distance(probe, m_StartPosition) > m_MovementOffset) m_HorizontalSign = -m_HorizontalSign;
    NpcAgent::FixedUpdate();
}

void DefenderAgent::DoRun()
{
    if (!IsDribbling()) return;
    SetVertical(1.0f);
    // The target's position is read anew each frame, so the run follows a moving footballer.
    TurnTowards(m_RunTarget->Position(), false);
}

void DefenderAgent::DoRotate()
{
    const LevelManager* levels = LevelManager::Instance();
    const PlayerCharacter* player = levels ? levels->Player() : nullptr;
    if (!player) return;
    TurnTowards(player->GetTransform().Position(), false);
}

void DefenderAgent::DoMovement()
{
    // Outside `Dribbling` the zero written by `Update` stands, so the patrol pauses but keeps its
    // direction.
    if (!IsDribbling()) return;
    SetHorizontal(m_Slided ? 0.0f : static_cast<float>(m_HorizontalSign));
}

void DefenderAgent::TurnTowards(const glm::vec3& point, bool immediate)
{
    NpcCharacter* character = Character();
    CharacterLocomotion* locomotion = character ? character->Locomotion() : nullptr;
    if (!locomotion) return;
    const glm::vec3 offset = point - GetTransform().Position();
    // Standing on the point (or right above it) gives no direction; keep the heading.
    if (glm::dot(glm::vec2(offset.x, offset.z), glm::vec2(offset.x, offset.z)) < 1e-10f) return;
    // The same offset, to the bit, gives the same heading: a defender and the footballer both
    // standing (before the start, once the shot is on) ask it again every frame.
    if (!m_TurnKnown || std::memcmp(&offset, &m_TurnOffset, sizeof offset) != 0)
    {
        // The guard above compares a squared length, so it rejects horizontal offsets shorter than
        // 0.00001 units and `normalize` never divides by zero. Height stays in the direction, but
        // only the yaw is taken from it.
        const glm::vec3 direction = glm::normalize(offset);
        m_TurnYaw = engine::math::ToEulerYaw(engine::math::LookRotation(direction, glm::vec3(0, 1, 0)));
        m_TurnOffset = offset;
        m_TurnKnown = true;
    }
    // The remembered yaw saves the maths only; the rotation is still requested on every call.
    locomotion->Rotate(m_TurnYaw, immediate);
}

void DefenderAgent::OnRunTriggerEnter(engine::Collider& other)
{
    // Nothing clears the target when the footballer leaves the zone, so the run goes on until the
    // slide or a change of stage.
    if (!m_RunToPlayer || !PlayerCharacter::Of(other)) return;
    // The collider's own object, which may be a child of the footballer.
    m_RunTarget = &other.GetTransform();
}

void DefenderAgent::OnSliderTriggerEnter(engine::Collider& other)
{
    if (!m_DoSlide) return;
    if (PlayerCharacter* player = PlayerCharacter::Of(other)) DoSlide(*player);
}

void DefenderAgent::DoSlide(BaseCharacter& target)
{
    if (m_Slided) return;
    // Set before the early return below, so the one slide is spent even when there is no animator
    // monitor to show it.
    m_Slided = true;
    // The heading is set at once because `Update` stops turning the defender from here on. The aim
    // leads the footballer: with an offset of (0, 0, 1), one standing unscaled at (2, 0, 5) and
    // facing +z is aimed at as (2, 0, 6).
    TurnTowards(target.GetTransform().TransformPoint(m_SlideOffset), true);
    NpcCharacter* character = Character();
    AnimatorMonitor* monitor = character ? character->AnimatorMonitor() : nullptr;
    if (!monitor) return;
    // With root motion on, the slide animation itself carries the body, as the patrol and the
    // chase no longer do.
    if (engine::Animator* animator = monitor->Animator()) animator->SetApplyRootMotion(true);
    monitor->SetAbilityIndexParameter(Abilities::Slide);
}

void DefenderAgent::SetupObstacleTrigger()
{
    // The only volume from now on is the one on the hips, which follows the run and the slide.
    m_ObstacleTrigger = MoveBodyOntoHips<ObstacleTrigger>("defender");
}

// Both parameters are taken by value because the coroutine resumes after the caller's statement
// has ended; a reference to the temporary delegate would dangle by then.
engine::Routine DefenderAgent::DelayInvoke(float delay, engine::Delegate<void()> action)
{
    co_await engine::WaitSeconds{delay};
    if (action) action();
}

// Touches at 0 and 0.4 seconds call `RunOn` at about 1.0 and 1.4 seconds; the second call sets the
// same values again.
void DefenderAgent::OnPlayerEnterObstacleTrigger(PlayerCharacter&)
{
    // Every touch starts its own wait; they all end in the same state.
    StartCoroutine(DelayInvoke(RunOnDelay, engine::Delegate<void()>(this, &DefenderAgent::RunOn)));
}

void DefenderAgent::RunOn()
{
    NpcCharacter* character = Character();
    if (AnimatorMonitor* monitor = character ? character->AnimatorMonitor() : nullptr)
    {
        // Undoes both animator changes made by `DoSlide`. `m_Slided` stays set, so after a slide
        // the defender runs on along its last heading and cannot slide again.
        if (engine::Animator* animator = monitor->Animator()) animator->SetApplyRootMotion(false);
        monitor->SetAbilityIndexParameter(Abilities::None);
    }
    // Outside the monitor check, so the run starts even without an animator; `Update` turns the
    // flag into forward input on its next pass.
    m_PlayerEnterObstacle = true;
}
