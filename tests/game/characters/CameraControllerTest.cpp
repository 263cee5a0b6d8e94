/*
 * Checks that the camera keeps a fixed offset in the target's frame and a tilt of 20 degrees,
 * until a pose is set by hand or the target is destroyed. Each test changes the target or the
 * camera, steps the world once and reads the pose, so a single step has to bring the camera all
 * the way.
 */
#include "characters/CameraController.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/World.h"
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace
{
constexpr double Frame = 1.0 / 120.0;

class CameraControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Target = &m_World.CreateGameObject("Target");
        m_Camera = &m_World.CreateGameObject("Camera").AddComponent<CameraController>();
        m_Camera->SetTarget(&m_Target->GetTransform());
    }

    glm::vec3 CameraPosition() const { return m_Camera->GetTransform().Position(); }
    glm::vec3 CameraEuler() const { return engine::math::ToEuler(m_Camera->GetTransform().Rotation()); }

    engine::World m_World;
    engine::GameObject* m_Target = nullptr;
    CameraController* m_Camera = nullptr;
};
} // namespace

TEST_F(CameraControllerTest, SitsBehindAndAboveInTheTargetsFrameWithTheFixedTilt)
{
    // The offset is (0, 2, -3) in the target's frame. At a yaw of 90 the target faces +x, so 3
    // behind becomes -3 in x, and at scale 2 the offset doubles to (0, 4, -6).
    const struct
    {
        glm::vec3 Position;
        float Yaw;
        float Scale;
        glm::vec3 Offset; // camera minus target, world space
    } cases[] = {
        {{0, 0, 0}, 0.0f, 1.0f, {0, 2, -3}},
        {{5, 0, 7}, 90.0f, 1.0f, {-3, 2, 0}},
        {{0, 0, 0}, 0.0f, 2.0f, {0, 4, -6}},
    };
    for (const auto& c : cases)
    {
        m_Target->GetTransform().SetPositionAndRotation(c.Position, engine::math::Euler(0.0f, c.Yaw, 0.0f));
        m_Target->GetTransform().SetLocalScale(glm::vec3(c.Scale));
        m_World.Step(Frame);
        EXPECT_NEAR(glm::length(CameraPosition() - c.Position - c.Offset), 0.0f, 1e-4f)
            << c.Yaw << " " << c.Scale;
        EXPECT_NEAR(CameraEuler().x, 20.0f, 1e-2f);
        EXPECT_NEAR(CameraEuler().y, c.Yaw, 1e-2f);
        EXPECT_NEAR(CameraEuler().z, 0.0f, 1e-2f);
    }
}

TEST_F(CameraControllerTest, StaysPutAfterSetPositionAndRotationUntilANewTarget)
{
    m_World.Step(Frame);
    m_Camera->SetPositionAndRotation({1, 3, -4}, {30, 45, 0});
    // Moved away so that a camera still following would be seen to leave the pose set by hand.
    m_Target->GetTransform().SetPosition({0, 0, 10});
    m_World.Step(Frame);
    EXPECT_NEAR(glm::length(CameraPosition() - glm::vec3(1, 3, -4)), 0.0f, 1e-4f);
    EXPECT_NEAR(CameraEuler().x, 30.0f, 1e-2f);
    EXPECT_NEAR(CameraEuler().y, 45.0f, 1e-2f);
    // Setting a pose lets go of the target, so following resumes only through SetTarget.
    EXPECT_EQ(m_Camera->Target(), nullptr);

    m_Camera->SetTarget(&m_Target->GetTransform());
    m_World.Step(Frame);
    // The target at (0, 0, 10) plus the offset (0, 2, -3).
    EXPECT_NEAR(glm::length(CameraPosition() - glm::vec3(0, 2, 7)), 0.0f, 1e-4f);
}

TEST_F(CameraControllerTest, ADestroyedTargetLeavesTheCameraWhereItWas)
{
    m_Target->GetTransform().SetPosition({2, 0, 0});
    m_World.Step(Frame);
    const glm::vec3 before = CameraPosition();
    m_World.DestroyImmediate(*m_Target);
    m_World.Step(Frame);
    // Compared exactly, since without a target the step must not write the position at all.
    EXPECT_EQ(CameraPosition(), before);
    EXPECT_EQ(m_Camera->Target(), nullptr);
}
