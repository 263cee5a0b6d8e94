#pragma once
#include "engine/core/Ref.h"
#include "opponents/NpcAgent.h"
#include <glm/vec3.hpp>

namespace engine
{
class AudioSource;
}

/// The keeper on the goal line: shuffles sideways around its start spot while the shot is drawn,
/// dives when the ball is kicked (the side chosen by where it stands against its start spot) and
/// plays its finish animation once the result is known.
class GoalkeeperAgent : public NpcAgent
{
public:
    /// Listener of the bus event "OnKick": dives.
    void OnKick(glm::vec3 force);
    /// The dive; the kick's impulse is not looked at.
    void Jump(glm::vec3 force);
    /// Listener of the bus event "OnGoalResult": the finish animation, 1 when the player scored.
    void OnGoalResult(bool isWin);
    /// Moves the body collider onto the hips bone as the catch trigger.
    void SetupCatchTrigger();

    /// World position taken in the start hook.
    glm::vec3 StartPosition() const { return m_StartPosition; }
    /// Patrol direction along the keeper's right axis, +1 or -1.
    int Sign() const { return m_Sign; }
    bool Jumped() const { return m_Jumped; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<GoalkeeperAgent>& type);

private:
    /// How far from the start spot the point one unit ahead may lie before the keeper turns back.
    float m_MovementOffset = 3.0f;
    glm::vec3 m_StartPosition{0.0f};
    int m_Sign = 1;
    bool m_Jumped = false;
    /// The keeper's own audio source, for the dive's sound.
    engine::Ref<engine::AudioSource> m_DiveSource;
};
