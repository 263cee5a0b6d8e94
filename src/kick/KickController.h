#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/reflect/Reflect.h"
#include "game/GameManager.h"
#include <glm/vec3.hpp>
#include <vector>

class Ball;
class LineDrawer;
class PlayerCharacter;

/// Turns the kicking zone into a shot: on `Kicking` it faces the footballer to the goal, puts the
/// ball at his feet, places the camera behind him and lets the player draw one stroke. The kick
/// animation's contact sends the ball along the camera's view through the stroke's end, lifted by
/// how far the stroke rose; then a goal, or no goal within `m_LoseDelay`, decides the level.
/// Driven entirely by its subscriptions.
class KickController : public engine::Behaviour
{
public:
    /// The stroke of the current kick, oldest kept point first.
    const std::vector<glm::vec3>& Path() const { return m_Path; }
    /// The no-goal wait is running.
    bool IsWaitingForResult() const { return static_cast<bool>(m_DelayRoutine); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<KickController>& type);

private:
    void OnStageChanged(GameManager::GameStage stage);
    void OnEnterKickingStage();
    void RotatePlayerToGoals();
    void OnDrawStarted(glm::vec3 startPosition);
    void OnDrawFinished(const std::vector<glm::vec3>& path);
    void OnAnimatorKickStart();
    void KickBall();
    void OnAnimatorKickComplete();
    void OnGoalResult(bool isWin);
    engine::Routine DelayRoutineTimer(engine::Delegate<void()> action);

    /// Horizontal strength of the impulse.
    float m_Force = 15.0f;
    /// Impulse per world unit that the stroke rises.
    float m_VerticalForce = 2.0f;
    /// Camera position in the player's frame while he shoots.
    glm::vec3 m_CameraOffset{0.75f, 2.0f, -3.0f};
    /// Ball position in the player's frame while he shoots.
    glm::vec3 m_BallOffset{0.0f, 0.1f, 1.5f};
    /// Seconds the ball takes to roll from where the run left it to `m_BallOffset`; 0 puts it
    /// there at once. The kick itself always starts from `m_BallOffset`.
    float m_BallSettleTime = 0.0f;
    /// Seconds from the kick until a miss is reported.
    float m_LoseDelay = 2.25f;
    engine::Ref<LineDrawer> lineDrawer;
    std::vector<glm::vec3> m_Path;
    engine::Ref<PlayerCharacter> m_Player;
    engine::Ref<::Ball> m_Ball;
    engine::RoutineHandle m_DelayRoutine;
};
