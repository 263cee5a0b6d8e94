#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine
{
class Rigidbody;
}
class AnimatorMonitor;

/// Turns a virtual-stick input (sideways, forward, yaw rate) into rigid-body motion once per
/// physics step, holds the heading as one unwrapped yaw and mirrors the input into the animator.
class CharacterLocomotion : public engine::Behaviour
{
public:
    /// The last movement input: x sideways (right positive), y forward.
    glm::vec2 InputVector() const { return m_InputVector; }
    /// The heading in degrees; it accumulates past ±360.
    float Yaw() const { return m_Yaw; }
    /// The last displacement, in the character's local frame.
    glm::vec3 MovementDirection() const { return m_MovementDirection; }
    float Speed() const { return m_Speed; }
    float RotationSpeed() const { return m_RotationSpeed; }

    /// Stores the input, advances the heading by `deltaYaw` × physics step × rotation speed and asks
    /// the body to move and turn at this physics step. Called once per physics step.
    void Move(float horizontal, float vertical, float deltaYaw, float deltaTime);
    /// Sets the heading; `immediate` also turns the object now, not only at the next physics step.
    virtual void Rotate(float yaw, bool immediate);
    /// Keeps the body over a rectangle of the ground (world x and z, `min` below `max`): a move
    /// that would leave it stops at the edge, so a character running at a side slides along it.
    void SetBounds(glm::vec2 min, glm::vec2 max);
    void ClearBounds() { m_HasBounds = false; }

    void Awake() override;

    static void Reflect(engine::TypeBuilder<CharacterLocomotion>& type);

private:
    void UpdateLocomotion();
    void UpdatePosition();
    void UpdateRotation();
    void UpdateAnimator();

    float m_Speed = 3.0f;
    float m_RotationSpeed = 90.0f;
    glm::vec2 m_InputVector{0.0f};
    glm::vec3 m_MovementDirection{0.0f};
    float m_Yaw = 0.0f;
    float m_DeltaTime = 0.0f;
    bool m_HasBounds = false;
    glm::vec2 m_BoundsMin{0.0f};
    glm::vec2 m_BoundsMax{0.0f};
    /// The rotation of the heading last turned to, and that heading's bits.
    glm::quat m_Heading{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint32_t m_HeadingYawBits = 0;
    bool m_HeadingKnown = false;
    engine::Ref<::AnimatorMonitor> m_AnimatorMonitor;
    engine::Ref<engine::Rigidbody> m_Rigidbody;
};
