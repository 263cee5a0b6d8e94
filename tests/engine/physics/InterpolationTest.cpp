#include "PhysicsScene.h"
#include "engine/core/Behaviour.h"
#include <vector>

using namespace physics_test;

namespace
{
constexpr double Frame = 1.0 / 120.0;

/// Drives a kinematic body forward by a fixed distance every physics step, as locomotion does,
/// and notes where FixedUpdate finds it.
class StepMover : public Behaviour
{
public:
    glm::vec3 PerStep{0.0f, 0.0f, 0.06f};
    std::vector<float> SeenInFixedUpdate;

    void FixedUpdate() override
    {
        const glm::vec3 at = GetTransform().Position();
        SeenInFixedUpdate.push_back(at.z);
        GetGameObject().GetComponent<Rigidbody>()->MovePosition(at + PerStep);
    }
};

class PhysicsInterpolation : public PhysicsScene
{
protected:
    GameObject& Mover()
    {
        GameObject& runner = Runner("Runner", {0, 0, 0});
        runner.GetComponent<Rigidbody>()->SetInterpolate(true);
        m_Mover = &runner.AddComponent<StepMover>();
        return runner;
    }

    StepMover* m_Mover = nullptr;
};
} // namespace

// Between two steps 0.06 apart, a frame a quarter of a step past the last one draws the body a
// quarter of the way along; the steps themselves, and FixedUpdate, see only the simulated poses.
TEST_F(PhysicsInterpolation, ABodyIsDrawnBetweenItsLastTwoStepsAndSteppedFromWhereItWas)
{
    GameObject& runner = Mover();
    const Transform& t = runner.GetTransform();
    const Clock& clock = m_World.GetClock();
    m_World.Step(Frame);
    m_World.Step(Frame);
    m_World.Step(Frame); // 0.025 s: the first step is done, a quarter of the next one has passed
    ASSERT_EQ(m_Mover->SeenInFixedUpdate.size(), 1u);
    EXPECT_NEAR(clock.FixedStepFraction, 0.25f, 1e-4f);
    EXPECT_NEAR(t.Position().z, 0.015f, 1e-5f) << "a quarter of the way from 0 to 0.06";

    float last = t.Position().z;
    for (int frame = 0; frame < 240; ++frame)
    {
        m_World.Step(Frame);
        // Drawn at 3 m/s whichever frames had a step: the same distance every frame.
        EXPECT_NEAR(t.Position().z - last, 0.025f, 1e-4f) << "frame " << frame;
        last = t.Position().z;
    }
    for (std::size_t i = 0; i < m_Mover->SeenInFixedUpdate.size(); ++i)
        EXPECT_NEAR(m_Mover->SeenInFixedUpdate[i], 0.06f * static_cast<float>(i), 1e-4f) << "step " << i;
}

// A pose put on the body by hand (a kick-off spot, a teleport) is shown where it was put and
// stepped on from there, never blended with where the body was before.
TEST_F(PhysicsInterpolation, APoseSetByHandIsTakenAsItIs)
{
    GameObject& runner = Mover();
    Transform& t = runner.GetTransform();
    for (int frame = 0; frame < 13; ++frame)
        m_World.Step(Frame);
    const std::size_t stepsBefore = m_Mover->SeenInFixedUpdate.size();
    t.SetPosition({5.0f, 0.0f, 10.0f});
    m_World.Step(Frame);
    EXPECT_FLOAT_EQ(t.Position().x, 5.0f);
    EXPECT_GE(t.Position().z, 10.0f);
    EXPECT_LE(t.Position().z, 10.06f);
    for (int frame = 0; frame < 30; ++frame)
        m_World.Step(Frame);
    EXPECT_FLOAT_EQ(t.Position().x, 5.0f);
    ASSERT_GT(m_Mover->SeenInFixedUpdate.size(), stepsBefore);
    EXPECT_FLOAT_EQ(m_Mover->SeenInFixedUpdate[stepsBefore], 10.0f) << "stepped on from the new spot";
}

// Interpolating a resting ball writes nothing to its pose, so it still falls asleep; and one
// switched back to plain poses shows the simulated one at once.
TEST_F(PhysicsInterpolation, ARestingBodyStillSleepsAndSwitchingOffShowsTheSimulatedPose)
{
    Ground();
    GameObject& ball = Ball("Ball", {0, 1, 0});
    Rigidbody& body = *ball.GetComponent<Rigidbody>();
    body.SetInterpolate(true);
    for (int frame = 0; frame < 120 * 4; ++frame)
        m_World.Step(Frame);
    EXPECT_TRUE(body.IsSleeping());
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.11f, 0.01f);

    ball.GetTransform().SetPosition({0, 2, 0});
    body.WakeUp();
    for (int frame = 0; frame < 25; ++frame)
        m_World.Step(Frame);
    const float drawn = ball.GetTransform().Position().y;
    body.SetInterpolate(false);
    EXPECT_LT(ball.GetTransform().Position().y, drawn) << "the simulation is a step ahead of the drawing";
}
