#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include <glm/glm.hpp>

namespace engine
{
class Transform;
}
class BaseCharacter;
class Ball;
class CharacterSkin;

/// Carries the level's ball just ahead of the footballer's right foot while he dribbles. The foot
/// swings with the run, so the ball goes forward in little kicks; it is never pulled back towards
/// him while it is in front of him.
///
/// The foot is the bone of the skin he wears. He puts his saved skin on in his own start hook,
/// which may run before or after this component's; so the skin-change listener stays for the whole
/// life of the component (not just until its start hook) and every swap, whenever it happens,
/// re-reads the bone from the re-bound animator.
class CharacterDribbling : public engine::Behaviour
{
public:
    /// The bone the ball follows: the worn skin's right foot (null without a humanoid animator).
    engine::Transform* FollowTarget() const { return m_FollowTarget.Get(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<CharacterDribbling>& type);

private:
    /// Whether `position` is at least as far from the character as the ball already is.
    bool IsValidDestination(const glm::vec3& position) const;
    /// Whether the ball lies strictly less than 90 degrees off the character's forward direction.
    bool IsBallInFront() const;
    void UpdateFollowTarget();
    void OnSkinChanged(CharacterSkin& skin);
    void PlaceBall();

    /// From the right foot, in the character's frame, before the foot bone's local scale.
    glm::vec3 m_DribblingOffset{0.0f, 0.0f, 0.8f};
    /// Added in world space; its y is the ball's height above the ground.
    glm::vec3 m_PositionOffset{0.0f, 0.1f, 0.0f};
    engine::Ref<BaseCharacter> m_Character;
    engine::Ref<engine::Transform> m_FollowTarget;
    engine::Ref<::Ball> m_Ball;
    bool m_Listening = false;
};
