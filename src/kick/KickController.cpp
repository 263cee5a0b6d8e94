/*
 * Runs the kick from aiming to result. Entering the Kicking stage places player, ball and camera
 * and enables the line drawer; the finished stroke starts the kick animation, and the animator's
 * event then launches the ball along that stroke. A timer started with the shot raises a miss
 * unless a goal result arrives first, and both outcomes end in the same handler. The player, the
 * ball and the stroke are kept in members because these steps arrive as separate events.
 */
#include "kick/KickController.h"
#include "audio/AudioClipSet.h"
#include "audio/SoundData.h"
#include "characters/AnimatorMonitor.h"
#include "characters/CameraController.h"
#include "characters/CharacterLocomotion.h"
#include "characters/PlayerCharacter.h"
#include "core/Events.h"
#include "core/eventbus/EventHandler.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "game/LevelManager.h"
#include "game/LevelObject.h"
#include "kick/Ball.h"
#include "kick/LineDrawer.h"
#include "kick/SoccerGoal.h"
#include "ui/UIManager.h"
#include <glm/geometric.hpp>

static const engine::Registrar<KickController> Registration("KickController");

void KickController::Reflect(engine::TypeBuilder<KickController>& type)
{
    type.Field("m_Force", &KickController::m_Force)
        .Field("m_VerticalForce", &KickController::m_VerticalForce)
        .Field("m_CameraOffset", &KickController::m_CameraOffset)
        .Field("m_BallOffset", &KickController::m_BallOffset)
        .Field("m_LoseDelay", &KickController::m_LoseDelay, engine::AtLeast(0))
        .Field("m_BallSettleTime", &KickController::m_BallSettleTime)
        .Field("lineDrawer", &KickController::lineDrawer);
}

namespace
{
void ShowSecondHint(bool shown)
{
    UIManager* ui = UIManager::Instance();
    if (engine::GameObject* hint = ui ? ui->TutorialStage2() : nullptr) hint->SetActive(shown);
}

void RaiseMiss()
{
    // Sent over the bus like any other goal result, so a timed-out shot ends through OnGoalResult
    // as well.
    eventbus::EventHandler::Execute(Events::OnGoalResult, false);
}
} // namespace

void KickController::Awake()
{
    if (lineDrawer)
    {
        lineDrawer->OnDrawCompleted().Add({this, &KickController::OnDrawFinished});
        lineDrawer->OnDrawStarted().Add({this, &KickController::OnDrawStarted});
        // The drawer waits for the Kicking stage; templates cannot author a component disabled.
        lineDrawer->SetEnabled(false);
    }
    // The plain stage event: the UI listens to the earlier one, so its hiding of the second hint on
    // every stage comes before this controller shows it for Kicking.
    if (GameManager* game = GameManager::Instance())
        game->OnStageChanged().Add({this, &KickController::OnStageChanged});
}

void KickController::Start()
{
    eventbus::EventHandler::Subscribe(Events::OnAnimatorKickStart, this,
                                      &KickController::OnAnimatorKickStart);
    eventbus::EventHandler::Subscribe(Events::OnAnimatorKickComplete, this,
                                      &KickController::OnAnimatorKickComplete);
    eventbus::EventHandler::Subscribe(Events::OnGoalResult, this, &KickController::OnGoalResult);
}

// Each handler added in Awake and Start is bound to this object and must be removed here with the
// same pairing, or a later event would call into a destroyed controller.
void KickController::OnDestroy()
{
    if (lineDrawer)
    {
        lineDrawer->OnDrawCompleted().Remove({this, &KickController::OnDrawFinished});
        lineDrawer->OnDrawStarted().Remove({this, &KickController::OnDrawStarted});
    }
    eventbus::EventHandler::Unsubscribe(Events::OnAnimatorKickStart, this,
                                        &KickController::OnAnimatorKickStart);
    eventbus::EventHandler::Unsubscribe(Events::OnAnimatorKickComplete, this,
                                        &KickController::OnAnimatorKickComplete);
    eventbus::EventHandler::Unsubscribe(Events::OnGoalResult, this, &KickController::OnGoalResult);
    // No instance while the application shuts down; asking then would make a new one.
    if (GameManager* game = GameManager::Instance())
        game->OnStageChanged().Remove({this, &KickController::OnStageChanged});
}

void KickController::OnStageChanged(GameManager::GameStage stage)
{
    const bool kicking = stage == GameManager::GameStage::Kicking;
    // Leaving the stage also switches the drawer off, so no stroke can start outside Kicking.
    if (lineDrawer) lineDrawer->SetEnabled(kicking);
    if (kicking) OnEnterKickingStage();
}

void KickController::OnEnterKickingStage()
{
    ShowSecondHint(true);
    LevelManager* levels = LevelManager::Instance();
    // Fetched again on each entry, because the level manager replaces both objects when it spawns
    // a level or refreshes the skins.
    m_Player = levels ? levels->Player() : nullptr;
    m_Ball = levels ? levels->Ball() : nullptr;
    if (!m_Player) return;
    // The turn comes first: the ball's spot and the camera's place below are both worked out from
    // the player's transform.
    RotatePlayerToGoals();

    const engine::Transform& player = m_Player->GetTransform();
    if (m_Ball)
    {
        engine::Transform& ball = m_Ball->GetTransform();
        const glm::vec3 spot = player.TransformPoint(m_BallOffset);
        // A move still running on the ball would compete with the new one for its position.
        engine::Tween::Kill(ball);
        // Rolled to his feet rather than put there, so the ball never jumps.
        if (m_BallSettleTime > 0.0f)
            engine::Tween::Move(ball, spot, m_BallSettleTime);
        else
            ball.SetPosition(spot);
    }

    const GameManager* game = GameManager::Instance();
    ::CameraController* camera = game ? game->CameraController() : nullptr;
    if (!camera) return;
    const glm::vec3 position = player.TransformPoint(m_CameraOffset);
    // The camera looks the way the player faces; its own offset is added to that as Euler angles.
    const glm::vec3 facing = engine::math::ToEuler(engine::math::LookRotation(player.Forward()));
    camera->SetPositionAndRotation(position, facing + camera->RotationOffset());
}

void KickController::RotatePlayerToGoals()
{
    if (!m_Player) return;
    const LevelManager* levels = LevelManager::Instance();
    const LevelObject* level = levels ? levels->CurrentLevelObject() : nullptr;
    const SoccerGoal* goal = level ? level->Goal() : nullptr;
    CharacterLocomotion* locomotion = m_Player->Locomotion();
    if (!goal || !locomotion) return;
    const glm::vec3 toGoal = goal->GetTransform().Position() - m_Player->GetTransform().Position();
    // Normalizing a zero vector would give NaN, so a player standing exactly on the goal's
    // position keeps his facing.
    if (glm::dot(toGoal, toGoal) == 0.0f) return;
    const float yaw = engine::math::Yaw(glm::normalize(toGoal));
    locomotion->Rotate(yaw, true);
}

void KickController::OnDrawStarted(glm::vec3)
{
    ShowSecondHint(false);
}

void KickController::OnDrawFinished(const std::vector<glm::vec3>& path)
{
    // One stroke per kick.
    if (lineDrawer) lineDrawer->SetEnabled(false);
    // Copied because the ball leaves only later, when the animator reports the start of the kick
    // and KickBall reads the path.
    m_Path = path;
    // The finger leaving the screen is heard: the shot is on its way.
    GameManager::PlaySound(&SoundData::StrokeSounds);
    AnimatorMonitor* monitor = m_Player ? m_Player->AnimatorMonitor() : nullptr;
    if (!monitor) return;
    // Root motion is on only for the kick; OnAnimatorKickComplete turns it off again.
    if (engine::Animator* animator = monitor->Animator()) animator->SetApplyRootMotion(true);
    monitor->SetIsKickingParameter(true);
}

void KickController::OnAnimatorKickStart()
{
    KickBall();
}

void KickController::KickBall()
{
    GameManager::PlaySound(&SoundData::KickSounds);
    // The first point is the oldest the stroke kept, not necessarily where the finger went down.
    const float first = m_Path.empty() ? 0.0f : m_Path.front().y;
    // With no stroke points both heights are zero, so the shot gets no lift.
    const glm::vec3 last = m_Path.empty() ? glm::vec3(0.0f) : m_Path.back();

    const GameManager* game = GameManager::Instance();
    const ::CameraController* controller = game ? game->CameraController() : nullptr;
    const glm::vec3 camera = controller ? controller->GetTransform().Position() : glm::vec3(0.0f);
    const glm::vec3 toEnd = last - camera;
    // The stroke lies ahead of the camera, so its end never coincides with the camera in play.
    const glm::vec3 direction = glm::dot(toEnd, toEnd) > 0.0f ? glm::normalize(toEnd) : glm::vec3(0.0f);

    // Lift comes only from the stroke's rise between first and last point, the rest from the
    // direction seen from the camera. With direction (0.6, 0, 0.8), m_Force 10, a rise of 2 and
    // m_VerticalForce 3, the impulse is (6, 6, 8). An end point above or below the camera takes
    // length away from x and z.
    const glm::vec3 impulse(direction.x * m_Force, (last.y - first) * m_VerticalForce, direction.z * m_Force);
    if (m_Ball)
    {
        // A ball still rolling to the kicking spot is there by the time the foot meets it.
        engine::Tween::Complete(m_Ball->GetTransform());
        // Must follow Complete, since activating the body kills a running move and would leave the
        // ball short of its spot. It must precede AddForce, because a kinematic body does not
        // respond to forces.
        m_Ball->SetRigidbodyActive(true);
        m_Ball->AddForce(impulse, engine::ForceMode::Impulse);
    }
    eventbus::EventHandler::Execute(Events::OnKick, impulse);

    // A new kick restarts the countdown, so the timer of an earlier one cannot report a miss for
    // this shot.
    if (m_DelayRoutine) StopCoroutine(m_DelayRoutine);
    m_DelayRoutine = StartCoroutine(DelayRoutineTimer(engine::Delegate<void()>(&RaiseMiss)));
}

// The delegate is taken by value so that the coroutine owns its copy across the wait; a reference
// could outlive the caller's temporary.
engine::Routine KickController::DelayRoutineTimer(engine::Delegate<void()> action)
{
    co_await engine::WaitSeconds{m_LoseDelay};
    // This routine is ending; the result handler must not try to stop it from inside itself.
    m_DelayRoutine = {};
    if (action) action();
}

// Reached from the animator's event and again from OnGoalResult, so it may run twice for one kick;
// it only sets fixed values and turns the player to the goal, which can be repeated.
void KickController::OnAnimatorKickComplete()
{
    AnimatorMonitor* monitor = m_Player ? m_Player->AnimatorMonitor() : nullptr;
    if (monitor)
    {
        if (engine::Animator* animator = monitor->Animator()) animator->SetApplyRootMotion(false);
        monitor->SetIsKickingParameter(false);
    }
    RotatePlayerToGoals();
}

void KickController::OnGoalResult(bool isWin)
{
    // Runs before the stage check, so the kicking pose and root motion end even when the result
    // itself is ignored.
    OnAnimatorKickComplete();
    GameManager* game = GameManager::Instance();
    // A result that arrives outside the Kicking stage is dropped without a sound or a report to
    // the game manager.
    if (!game || game->Stage() != GameManager::GameStage::Kicking) return;
    game->OnGoalResult(isWin);
    if (m_DelayRoutine)
    {
        // Without this a goal would be followed by the timer's miss. When the timer itself raised
        // the result, the handle is already empty and this is skipped.
        StopCoroutine(m_DelayRoutine);
        m_DelayRoutine = {};
    }
    GameManager::PlaySound(isWin ? &SoundData::WinSounds : &SoundData::LoseSounds);
}
