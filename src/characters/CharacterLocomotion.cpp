#include "characters/CharacterLocomotion.h"
#include "characters/AnimatorMonitor.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

static const engine::Registrar<CharacterLocomotion> Registration("CharacterLocomotion");

void CharacterLocomotion::Reflect(engine::TypeBuilder<CharacterLocomotion>& type)
{
    type.Field("m_Speed", &CharacterLocomotion::m_Speed, engine::Above(0))
        .Field("m_RotationSpeed", &CharacterLocomotion::m_RotationSpeed, engine::Above(0));
}

void CharacterLocomotion::Awake()
{
    m_Rigidbody = GetComponent<engine::Rigidbody>();
    m_AnimatorMonitor = GetComponent<::AnimatorMonitor>();
}

void CharacterLocomotion::Move(float horizontal, float vertical, float deltaYaw, float deltaTime)
{
    m_InputVector = glm::vec2(horizontal, vertical);
    // The turn follows the engine's physics step, the displacement the caller's step; every caller
    // passes the physics step, so the two agree.
    m_Yaw += deltaYaw * engine::Time::FixedDeltaTime() * m_RotationSpeed;
    m_DeltaTime = deltaTime;
    UpdateLocomotion();
}

void CharacterLocomotion::Rotate(float yaw, bool immediate)
{
    m_Yaw = yaw;
    UpdateRotation();
    if (immediate) GetTransform().SetRotation(engine::math::Euler(0.0f, yaw, 0.0f));
}

void CharacterLocomotion::SetBounds(glm::vec2 min, glm::vec2 max)
{
    m_HasBounds = true;
    m_BoundsMin = glm::min(min, max);
    m_BoundsMax = glm::max(min, max);
}

void CharacterLocomotion::UpdateLocomotion()
{
    UpdatePosition();
    UpdateRotation();
    UpdateAnimator();
}

void CharacterLocomotion::UpdatePosition()
{
    const float length = glm::length(m_InputVector);
    const glm::vec2 direction = length > 1e-5f ? m_InputVector / length : glm::vec2(0.0f);
    // The square stick is mapped onto a circle: full diagonal input is full speed, not √2 of it.
    const float magnitude = std::max(std::abs(m_InputVector.x), std::abs(m_InputVector.y));
    const float step = m_Speed * m_DeltaTime;
    m_MovementDirection = glm::vec3(direction.x * magnitude * step, 0.0f, direction.y * magnitude * step);
    if (!m_Rigidbody) return;
    glm::vec3 target = GetTransform().TransformPoint(m_MovementDirection);
    if (m_HasBounds)
    {
        target.x = std::clamp(target.x, m_BoundsMin.x, m_BoundsMax.x);
        target.z = std::clamp(target.z, m_BoundsMin.y, m_BoundsMax.y);
    }
    m_Rigidbody->MovePosition(target);
}

void CharacterLocomotion::UpdateRotation()
{
    if (!m_Rigidbody) return;
    // The heading is asked for every physics step but seldom changes between two: the rotation
    // is worked out again only for a new heading (compared bit for bit, so -0 is not +0).
    const std::uint32_t yawBits = std::bit_cast<std::uint32_t>(m_Yaw);
    if (!m_HeadingKnown || yawBits != m_HeadingYawBits)
    {
        m_Heading = engine::math::Euler(0.0f, m_Yaw, 0.0f);
        m_HeadingYawBits = yawBits;
        m_HeadingKnown = true;
    }
    m_Rigidbody->MoveRotation(m_Heading);
}

void CharacterLocomotion::UpdateAnimator()
{
    if (!m_AnimatorMonitor) return;
    const float x = m_InputVector.x;
    const float y = m_InputVector.y;
    m_AnimatorMonitor->SetIsMovingParameter(x * x + y * y > 0.001f);
    m_AnimatorMonitor->SetHorizontalParameter(x);
    m_AnimatorMonitor->SetVerticalParameter(y);
}
