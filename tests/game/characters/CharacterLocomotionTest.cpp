/*
 * Checks how move input becomes a displacement, a heading and animator values. Move, and Rotate
 * when not immediate, set targets that the kinematic body takes up at the next physics step, so
 * the tests call one of them, step the world and then read the transform. An immediate Rotate
 * turns the object at once. The heading is also kept as a plain number of degrees, which can be
 * read before the body has turned.
 */
#include "characters/CharacterLocomotion.h"
#include "characters/AnimatorMonitor.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/game/FreshRun.h"
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace
{
// Given both to Move and to the world, so that one call to Move matches one physics step.
constexpr float Step = 0.02f;

/// A lone character body: kinematic rigid body, the footballer's animator and its monitor.
class CharacterLocomotionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Body = &m_World.CreateGameObject("Character");
        engine::Rigidbody& body = m_Body->AddComponent<engine::Rigidbody>();
        // Without gravity and kinematic, so the body moves only by the targets it is given.
        body.SetUseGravity(false);
        body.SetIsKinematic(true);
        m_Animator = &m_Body->AddComponent<engine::Animator>();
        m_Animator->SetController(m_Assets.Load<engine::AnimatorController>("Animators/Footballer"));
        m_Monitor = &m_Body->AddComponent<AnimatorMonitor>();
        m_Locomotion = &m_Body->AddComponent<CharacterLocomotion>();
    }

    /// One frame long enough for exactly one physics step, which applies the body's targets.
    void PhysicsStep() { m_World.Step(Step); }

    engine::AssetDatabase m_Assets{gametest::ShippedContent()};
    engine::World m_World;
    engine::GameObject* m_Body = nullptr;
    engine::Animator* m_Animator = nullptr;
    AnimatorMonitor* m_Monitor = nullptr;
    CharacterLocomotion* m_Locomotion = nullptr;
};
} // namespace

TEST_F(CharacterLocomotionTest, InputMapsFromTheSquareOntoTheCircleAndMirrorsIntoTheAnimator)
{
    // Full input is worth 0.06 per step, which is 3 units a second over 0.02 seconds. The larger
    // axis sets the length and the direction is normalised, so (1, 1) gives 0.06 times 0.7071, or
    // 0.0424, on each axis, no faster than straight ahead. Likewise (0.02, 0.02) has length 0.02
    // and gives 0.0008485 on each.
    const struct
    {
        glm::vec2 Input;
        glm::vec3 Displacement;
        bool IsMoving;
    } cases[] = {
        {{0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, false},
        {{0.0f, 1.0f}, {0.0f, 0.0f, 0.06f}, true},
        {{1.0f, 1.0f}, {0.0424264f, 0.0f, 0.0424264f}, true},
        {{0.5f, 0.0f}, {0.03f, 0.0f, 0.0f}, true},
        // Below the animator's threshold, yet still moving at 0.02 of the speed.
        {{0.02f, 0.02f}, {0.0008485f, 0.0f, 0.0008485f}, false},
        {{1e-5f, 0.0f}, {0.0f, 0.0f, 0.0f}, false},
    };
    for (const auto& c : cases)
    {
        m_Body->GetTransform().SetPosition({1.0f, 0.0f, 2.0f});
        // Lets the body take up the new position before the start of the movement is measured.
        PhysicsStep();
        const glm::vec3 start = m_Body->GetTransform().Position();
        m_Locomotion->Move(c.Input.x, c.Input.y, 0.0f, Step);
        const glm::vec3 local = m_Locomotion->MovementDirection();
        EXPECT_NEAR(local.x, c.Displacement.x, 1e-5f) << c.Input.x << "," << c.Input.y;
        EXPECT_EQ(local.y, 0.0f);
        EXPECT_NEAR(local.z, c.Displacement.z, 1e-5f) << c.Input.x << "," << c.Input.y;
        EXPECT_EQ(m_Animator->GetBool(m_Monitor->IsMovingHash), c.IsMoving) << c.Input.x << "," << c.Input.y;
        // The animator gets the raw input and not the mapped one, so (1, 1) arrives as 1 and 1.
        EXPECT_FLOAT_EQ(m_Animator->GetFloat(m_Monitor->HorizontalHash), c.Input.x);
        EXPECT_FLOAT_EQ(m_Animator->GetFloat(m_Monitor->VerticalHash), c.Input.y);
        PhysicsStep();
        // The body still faces along +z at scale 1, so the local displacement and the movement in
        // the world are the same.
        const glm::vec3 moved = m_Body->GetTransform().Position() - start;
        EXPECT_NEAR(glm::length(moved - c.Displacement), 0.0f, 1e-4f) << c.Input.x << "," << c.Input.y;
        EXPECT_FLOAT_EQ(m_Locomotion->Yaw(), 0.0f);
    }
}

TEST_F(CharacterLocomotionTest, DisplacementFollowsTheBodysFacingAndScale)
{
    m_Locomotion->Rotate(90.0f, true);
    m_Body->GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
    PhysicsStep();
    const glm::vec3 start = m_Body->GetTransform().Position();
    // At scale 1 this input covers 0.06 in a step, which the scale of 2 doubles to 0.12.
    m_Locomotion->Move(0.0f, 1.0f, 0.0f, Step);
    PhysicsStep();
    const glm::vec3 moved = m_Body->GetTransform().Position() - start;
    // Facing +x at twice the size: twice the ground, along +x.
    EXPECT_NEAR(moved.x, 0.12f, 1e-4f);
    EXPECT_NEAR(moved.z, 0.0f, 1e-4f);
}

TEST_F(CharacterLocomotionTest, HeadingAccumulatesByRateTimesPhysicsStepAndIsNotWrapped)
{
    // The turn rate is 90 degrees a second, so each call adds 90 * 0.02 = 1.8 and 200 calls make
    // 360, which is not brought back to 0.
    for (int i = 0; i < 200; ++i)
    {
        m_Locomotion->Move(0.0f, 0.0f, 1.0f, Step);
        if (i == 0)
        {
            EXPECT_NEAR(m_Locomotion->Yaw(), 1.8f, 1e-5f);
        }
    }
    EXPECT_NEAR(m_Locomotion->Yaw(), 360.0f, 1e-3f);
    // The turn input is not limited to 1: -2 takes off 3.6 and leaves 356.4.
    m_Locomotion->Move(0.0f, 0.0f, -2.0f, Step);
    EXPECT_NEAR(m_Locomotion->Yaw(), 356.4f, 1e-3f);
    // The body has not been stepped during all these calls, and this one step takes it straight to
    // the last heading.
    PhysicsStep();
    EXPECT_NEAR(engine::math::ToEuler(m_Body->GetTransform().Rotation()).y, 356.4f, 1e-2f);
}

TEST_F(CharacterLocomotionTest, RotateTurnsTheObjectAtOnceOnlyWhenImmediate)
{
    // This sets only the body's target, so the transform keeps its old rotation until the physics
    // step.
    m_Locomotion->Rotate(90.0f, false);
    EXPECT_NEAR(engine::math::ToEuler(m_Body->GetTransform().Rotation()).y, 0.0f, 1e-3f);
    PhysicsStep();
    EXPECT_NEAR(engine::math::ToEuler(m_Body->GetTransform().Rotation()).y, 90.0f, 1e-2f);

    m_Locomotion->Rotate(180.0f, true);
    EXPECT_NEAR(engine::math::ToEuler(m_Body->GetTransform().Rotation()).y, 180.0f, 1e-2f);
    EXPECT_FLOAT_EQ(m_Locomotion->Yaw(), 180.0f);
}

TEST_F(CharacterLocomotionTest, TheBodyFollowsEveryHeadingIncludingOneItHadBefore)
{
    // Each row turns the heading (to a yaw, or by input over one physics step), then the body
    // shows it after that step.
    struct Row
    {
        const char* What;
        bool TurnTo;
        float Value; // the yaw turned to, or the yaw-rate input
        float Expected;
    };
    // The rows build on one another. The turn by input adds 2 * 90 * 0.02 = 3.6 to the 90 held
    // before it, giving 93.6. Going back to 90 twice makes sure that a heading the body was given
    // before is not taken for one it already has.
    const Row rows[] = {
        {"turned to", true, 90.0f, 90.0f},       {"held by a step without input", false, 0.0f, 90.0f},
        {"turned by input", false, 2.0f, 93.6f}, {"back to the first", true, 90.0f, 90.0f},
        {"to another", true, 270.0f, 270.0f},    {"back again", true, 90.0f, 90.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.What);
        // Not immediate, so the turn can reach the transform only through the body's step.
        if (row.TurnTo)
            m_Locomotion->Rotate(row.Value, false);
        else
            m_Locomotion->Move(0.0f, 0.0f, row.Value, Step);
        PhysicsStep();
        EXPECT_NEAR(engine::math::ToEuler(m_Body->GetTransform().Rotation()).y, row.Expected, 1e-2f);
    }
}
