#pragma once
#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include <string_view>

namespace engine
{
class Avatar;
}

/// The one place game code writes a character's animator parameters through, swaps its avatar,
/// and through which the clips' animation events reach the event bus.
class AnimatorMonitor : public engine::Behaviour
{
public:
    const int HorizontalHash = engine::Animator::StringToHash("Horizontal");
    const int VerticalHash = engine::Animator::StringToHash("Vertical");
    const int IsMovingHash = engine::Animator::StringToHash("IsMoving");
    const int IsKickingHash = engine::Animator::StringToHash("IsKicking");
    const int AbilityIndexHash = engine::Animator::StringToHash("AbilityIndex");
    const int AbilityIndexIntDataHash = engine::Animator::StringToHash("AbilityIndexIntData");

    /// The character's own animator (root motion, bone lookup); null before the creation hook.
    engine::Animator* Animator() const { return m_Animator.Get(); }

    /// The two blend parameters move towards `value` at one unit per `m_BlendTime` seconds of the
    /// current step (at once when that is 0), so a run that stops fades into the standing pose
    /// instead of snapping to it.
    void SetHorizontalParameter(float value);
    void SetVerticalParameter(float value);
    void SetIsMovingParameter(bool value);
    void SetIsKickingParameter(bool value);
    void SetAbilityIndexParameter(int index);
    void SetAbilityIndexIntDataParameter(int data);

    /// Re-targets the animator to a new skeleton: new avatar, re-bind, then the root is switched
    /// off and on so the animator (and every component on the root) starts afresh.
    void ChangeAvatar(const engine::Avatar* newAvatar);

    /// Target of authored animation events: raises `eventName` on the global bus, no argument.
    void ExecuteEvent(std::string_view eventName);

    void Awake() override;

    static void Reflect(engine::TypeBuilder<AnimatorMonitor>& type);

private:
    void SetBlend(int hash, float value);

    engine::Ref<engine::Animator> m_Animator;
    float m_BlendTime = 0.0f;
};
