#pragma once
#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "opponents/NpcAgent.h"
#include <glm/vec3.hpp>

namespace engine
{
class Collider;
class Transform;
} // namespace engine
class BaseCharacter;
class ColliderDelegator;
class ObstacleTrigger;
class PlayerCharacter;

/// A defender between the start spot and the kicking zone, its behaviour composed from authored
/// switches: patrol sideways, keep facing the footballer, run at him once he is in the run zone,
/// slide in once he is in the slide zone (once only). Its body makes him fall; a second after a
/// touch it leaves its slide and runs straight on.
class DefenderAgent : public NpcAgent
{
public:
    /// The slide has happened; no steering from then on.
    bool Slided() const { return m_Slided; }
    /// A second has passed since the footballer touched the body: it runs straight on.
    bool PlayerEnterObstacle() const { return m_PlayerEnterObstacle; }
    /// Patrol direction along the defender's right axis: +1, -1, or 0 when it does not patrol.
    int HorizontalSign() const { return m_HorizontalSign; }
    /// The footballer's collider that entered the run zone last; null before.
    engine::Transform* RunTarget() const { return m_RunTarget.Get(); }
    /// The body trigger built in the start hook.
    ObstacleTrigger* Obstacle() const { return m_ObstacleTrigger.Get(); }
    glm::vec3 StartPosition() const { return m_StartPosition; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<DefenderAgent>& type);

private:
    void DoRun();
    void DoRotate();
    void DoMovement();
    void DoSlide(BaseCharacter& target);
    void SetupObstacleTrigger();
    /// Waits `delay` seconds of game time, then calls `action` if there is one. Being a routine of
    /// this defender, it dies with it: a level cleared meanwhile leaves the action uncalled.
    engine::Routine DelayInvoke(float delay, engine::Delegate<void()> action);
    void OnPlayerEnterObstacleTrigger(PlayerCharacter& player);
    /// The delayed end of a touch: root motion off, back to the locomotion animations, run on.
    void RunOn();
    void OnRunTriggerEnter(engine::Collider& other);
    void OnSliderTriggerEnter(engine::Collider& other);
    /// Turns towards `point`, at once or at the next physics step.
    void TurnTowards(const glm::vec3& point, bool immediate);

    bool m_DoSlide = false;
    bool m_RotateToPlayer = false;
    bool m_RunToPlayer = false;
    /// Patrol limit in world units; 0 or less: no patrol.
    float m_MovementOffset = 0.0f;
    /// Where the slide aims, in the footballer's own frame.
    glm::vec3 m_SlideOffset{0.0f, 0.0f, 1.0f};
    engine::Ref<ColliderDelegator> m_SlideColliderDelegator;
    engine::Ref<ColliderDelegator> m_RunColliderDelegator;
    engine::Ref<engine::Transform> m_RunTarget;
    engine::Ref<ObstacleTrigger> m_ObstacleTrigger;
    bool m_Slided = false;
    bool m_PlayerEnterObstacle = false;
    int m_HorizontalSign = 0;
    glm::vec3 m_StartPosition{0.0f};
    /// The last offset turned towards and the heading it gave.
    glm::vec3 m_TurnOffset{0.0f};
    float m_TurnYaw = 0.0f;
    bool m_TurnKnown = false;
};
