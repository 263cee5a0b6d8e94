#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include <glm/glm.hpp>

namespace engine
{
class Collider;
class Transform;
} // namespace engine
class BallData;

/// The ball of a level; the level manager spawns it just ahead of the player. It is carried
/// (kinematic, colliding with nothing) while dribbled and flies free once kicked.
class Ball : public engine::Behaviour
{
public:
    /// True: simulated and colliding (a move of the carried ball still under way stops); false:
    /// kinematic with its main collider off, moved by position.
    void SetRigidbodyActive(bool active);
    /// Remembers `force` as `Force` and hands it to the rigid body in `mode`.
    void AddForce(const glm::vec3& force, engine::ForceMode mode);
    /// The last force given to `AddForce`; zero before the first kick.
    glm::vec3 Force() const { return m_Force; }

    engine::Rigidbody* Body() const { return m_Rigidbody.Get(); }
    engine::Collider* MainCollider() const { return m_MainCollider.Get(); }
    engine::Transform* SkinRoot() const { return m_SkinRoot.Get(); }

    void Awake() override;
    void Start() override;

    static void Reflect(engine::TypeBuilder<Ball>& type);

private:
    /// Replaces whatever the skin root holds by one instance of the skin's model.
    void SetSkin(const BallData* skin);

    engine::Ref<engine::Collider> m_MainCollider;
    engine::Ref<engine::Transform> m_SkinRoot;
    engine::Ref<engine::Rigidbody> m_Rigidbody;
    glm::vec3 m_Force{0.0f};
};
