#pragma once
#include "engine/animation/Animator.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/reflect/Reflect.h"

/// On idle states: picks which idle variant plays by setting "IdleBlend" at random on entry.
class IdleBehaviour : public engine::StateMachineBehaviour
{
public:
    static constexpr int IdleBlendHash = engine::Animator::StringToHash("IdleBlend");

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;

    static void Reflect(engine::TypeBuilder<IdleBehaviour>& type);

    /// The number of idle variants the state blends between.
    int m_AnimationCount = 4;
};
