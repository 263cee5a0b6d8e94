#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include <glm/vec3.hpp>

/// The scene's chasing camera: keeps a fixed offset behind and above its target, in the target's
/// frame, facing the target's way with a fixed downward tilt. The kick places it once instead.
class CameraController : public engine::Behaviour
{
public:
    /// Camera position in the target's local frame.
    glm::vec3 Offset() const { return m_PositionOffset; }
    /// Euler degrees: x the fixed pitch, z the roll; y is unused while following.
    glm::vec3 RotationOffset() const { return m_RotationOffset; }
    engine::Transform* Target() const { return m_Target.Get(); }
    /// The camera on this object (the view the stroke and the kick are aimed through).
    engine::Camera* Camera() const;

    void SetTarget(engine::Transform* target) { m_Target = target; }
    /// Stops following and puts the camera at `position` with Euler angles `rotation` (degrees).
    void SetPositionAndRotation(const glm::vec3& position, const glm::vec3& rotation);

    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<CameraController>& type);

private:
    glm::vec3 m_PositionOffset{0.0f, 2.0f, -3.0f};
    glm::vec3 m_RotationOffset{20.0f, 0.0f, 0.0f};
    engine::Ref<engine::Transform> m_Target;
};
