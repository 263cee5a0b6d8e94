/*
 * Enters the idle state 500 times per case on a minimal one-state animator and checks the range of
 * the blend value that each entry writes to the "IdleBlend" parameter.
 */
#include "characters/IdleBehaviour.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include <algorithm>
#include <gtest/gtest.h>

TEST(IdleBehaviourTest, EnteringTheStateDrawsIdleBlendOverTheVariantsPlusATenth)
{
    engine::AnimationClip still;
    still.SetLength(1.0f);
    engine::AnimatorController controller;
    engine::AnimatorController::Parameter blend;
    blend.Name = "IdleBlend";
    blend.Kind = engine::AnimatorController::ParameterKind::Float;
    controller.Parameters().push_back(blend);
    engine::AnimatorController::State idle;
    idle.Name = "Idle";
    idle.Motion.Clip = &still;
    controller.States().push_back(idle);
    ASSERT_TRUE(controller.Compile().empty());

    engine::World world;
    engine::Animator& animator = world.CreateGameObject("Character").AddComponent<engine::Animator>();
    animator.SetController(&controller);
    // A fixed seed gives the same draws on every run, so the coverage check below cannot fail by
    // chance.
    engine::Random::InitState(3);
    // The upper bound is the count plus 1.1: 4 gives 5.1, and 0 still leaves a range up to 1.1.
    const struct
    {
        int Count;
        float Max;
    } cases[] = {{4, 5.1f}, {0, 1.1f}};
    for (const auto& c : cases)
    {
        IdleBehaviour behaviour;
        behaviour.m_AnimationCount = c.Count;
        float lowest = 1e9f, highest = -1e9f;
        for (int i = 0; i < 500; ++i)
        {
            behaviour.OnStateEnter(animator, {});
            const float value = animator.GetFloat(IdleBehaviour::IdleBlendHash);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        EXPECT_GE(lowest, 0.0f) << c.Count;
        EXPECT_LE(highest, c.Max) << c.Count;
        // With 4 variants some draw must pass 4.59, so a range that stopped at 4 would fail.
        EXPECT_GT(highest, c.Max * 0.9f) << "the draw should cover the range";
    }
}
