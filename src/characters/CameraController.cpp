#include "characters/CameraController.h"
#include "engine/core/MathUtil.h"

static const engine::Registrar<CameraController> Registration("CameraController");

void CameraController::Reflect(engine::TypeBuilder<CameraController>& type)
{
    type.Field("m_PositionOffset", &CameraController::m_PositionOffset)
        .Field("m_RotationOffset", &CameraController::m_RotationOffset)
        .Field("m_Target", &CameraController::m_Target);
}

engine::Camera* CameraController::Camera() const
{
    return GetGameObject().GetComponent<engine::Camera>();
}

void CameraController::SetPositionAndRotation(const glm::vec3& position, const glm::vec3& rotation)
{
    m_Target = nullptr;
    GetTransform().SetPositionAndRotation(position, engine::math::Euler(rotation));
}

void CameraController::LateUpdate()
{
    // Runs after every frame update, so the target has already moved this frame.
    if (!m_Target) return;
    engine::Transform& camera = GetTransform();
    const glm::vec3 position = m_Target->TransformPoint(m_PositionOffset);
    const glm::vec3 toTarget = m_Target->Position() - position;
    // The camera only turns about the vertical to face the target; its tilt stays fixed.
    const float yaw = engine::math::Yaw(toTarget);
    camera.SetPositionAndRotation(position, engine::math::Euler(m_RotationOffset.x, yaw, m_RotationOffset.z));
}
