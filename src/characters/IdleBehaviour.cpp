#include "characters/IdleBehaviour.h"
#include "engine/core/Random.h"

static const engine::BehaviourRegistrar<IdleBehaviour> Registration("IdleBehaviour");

void IdleBehaviour::Reflect(engine::TypeBuilder<IdleBehaviour>& type)
{
    type.Field("m_AnimationCount", &IdleBehaviour::m_AnimationCount);
}

void IdleBehaviour::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&)
{
    // The authored blend spreads the variants over [0, count + 1]; the extra 0.1 lets the last
    // one be reached fully.
    animator.SetFloat(IdleBlendHash,
                      engine::Random::Range(0.0f, static_cast<float>(m_AnimationCount + 1) + 0.1f));
}
