/*
 * Checks how rigid bodies move under gravity, forces, drag, constraints and direct placement. Each
 * test builds a small scene, runs fixed steps of 0.02 s and compares poses and velocities with
 * values worked out by hand. Forces and kinematic moves are only requests until the next step, so
 * the order of request, step and check matters throughout. Long runs such as 150 steps (3 s) give
 * a body time to fall and settle before its rest height is read.
 */
#include "PhysicsScene.h"
#include "engine/core/MathUtil.h"

using namespace physics_test;

namespace
{
class PhysicsRigidbody : public PhysicsScene
{
};

// Compares axis by axis, so the tolerance bounds each component rather than the length of the
// difference. A failure is reported at the lines in here, not at the caller's.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
} // namespace

TEST_F(PhysicsRigidbody, DroppedBallComesToRestOnTheGround)
{
    Ground();
    GameObject& ball = Ball("Ball", {1, 2, -3}, 0.11f);
    // 4 s, ample for a drop of 1.89 m and for any bounce to die out. With nothing pushing
    // sideways, x and z must stay where they began.
    Steps(200);
    const glm::vec3 p = ball.GetTransform().Position();
    EXPECT_NEAR(p.y, 0.11f, 0.01f);
    EXPECT_NEAR(p.x, 1.0f, 1e-3f);
    EXPECT_NEAR(p.z, -3.0f, 1e-3f);
    EXPECT_LT(glm::length(ball.GetComponent<Rigidbody>()->Velocity()), 0.05f);
}

TEST_F(PhysicsRigidbody, SizesFollowTheWorldScale)
{
    // A 0.5 sphere under a parent scaled by 2 is a 1.0 sphere; a lying capsule rests on its side.
    struct Case
    {
        const char* Name;
        int Direction;
        float RestHeight;
    };
    Ground();
    GameObject& parent = m_World.CreateGameObject("Parent");
    parent.GetTransform().SetLocalScale(glm::vec3(2.0f));
    GameObject& big = m_World.CreateGameObject("Big", &parent.GetTransform());
    big.GetTransform().SetPosition({0, 3, 0});
    big.AddComponent<Rigidbody>();
    big.AddComponent<SphereCollider>().SetRadius(0.5f);
    // Height counts the round ends: standing, the centre rests at 2.0 / 2 = 1.0, where a height
    // without them would give 1.25. Lying down, only the radius of 0.25 is left below the centre.
    const Case cases[] = {{"Standing", 1, 1.0f}, {"LyingAlongX", 0, 0.25f}, {"LyingAlongZ", 2, 0.25f}};
    std::vector<GameObject*> capsules;
    float x = 3.0f;
    for (const Case& c : cases)
    {
        GameObject& capsule = m_World.CreateGameObject(c.Name);
        capsule.GetTransform().SetPosition({x, 2, 0});
        // Without frozen rotation the standing capsule could topple and the lying ones roll, and
        // the rest heights would no longer tell the directions apart.
        capsule.AddComponent<Rigidbody>().SetConstraints(RigidbodyConstraints::FreezeRotation);
        auto& shape = capsule.AddComponent<CapsuleCollider>();
        shape.SetRadius(0.25f);
        shape.SetHeight(2.0f);
        shape.SetDirection(c.Direction);
        capsules.push_back(&capsule);
        // 3 m apart, the shapes cannot touch: the capsule lying along x reaches 1 m to either
        // side, as does the scaled sphere at x = 0.
        x += 3.0f;
    }
    Steps(150);
    EXPECT_NEAR(big.GetTransform().Position().y, 1.0f, 0.02f);
    for (std::size_t i = 0; i < capsules.size(); ++i)
        EXPECT_NEAR(capsules[i]->GetTransform().Position().y, cases[i].RestHeight, 0.02f) << cases[i].Name;
}

TEST_F(PhysicsRigidbody, ForceModesChangeVelocityByTheirUnits)
{
    struct Case
    {
        ForceMode Mode;
        float Mass;
        glm::vec3 Push;
        float ExpectedSpeed;
    };
    // Impulse divides by mass (15 / 2 = 7.5), Force by mass and over time (750 * 0.02 / 1 = 15).
    // VelocityChange and Acceleration ignore mass, which is why their cases use 2 and 4 and still
    // expect 15.
    const Case cases[] = {
        {ForceMode::Impulse, 1.0f, {0, 0, 15}, 15.0f},
        {ForceMode::Impulse, 2.0f, {0, 0, 15}, 7.5f},
        {ForceMode::VelocityChange, 2.0f, {0, 0, 15}, 15.0f},
        {ForceMode::Force, 1.0f, {0, 0, 750}, 15.0f}, // 750 N for one 0.02 s step
        {ForceMode::Acceleration, 4.0f, {0, 0, 750}, 15.0f},
    };
    for (const Case& c : cases)
    {
        GameObject& ball = Ball("Ball", {0, 10, 0});
        Rigidbody& body = *ball.GetComponent<Rigidbody>();
        body.SetMass(c.Mass);
        m_World.Step(Step);
        body.AddForce(c.Push, c.Mode);
        EXPECT_EQ(body.Velocity().z, 0.0f) << "forces wait for the physics step";
        m_World.Step(Step);
        EXPECT_NEAR(body.Velocity().z, c.ExpectedSpeed, 1e-3f) << static_cast<int>(c.Mode);
        // The step updates velocity first and moves with the new value: 15 * 0.02 = 0.3 m already
        // in the first step. Moving with the old velocity would leave z at 0.
        EXPECT_NEAR(ball.GetTransform().Position().z, c.ExpectedSpeed * Step, 1e-3f);
        // The next case puts its ball at the same spot, so this one has to be gone at once or the
        // two would overlap.
        m_World.DestroyImmediate(ball);
    }
}

TEST_F(PhysicsRigidbody, DragSlowsByOneOverOnePlusDragTimesStep)
{
    GameObject& ball = Ball("Ball", {0, 10, 0});
    Rigidbody& body = *ball.GetComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetDrag(5.0f);
    body.SetVelocity({10, 0, 0});
    m_World.Step(Step);
    // 10 / 1.1 is about 9.091. The simpler factor 1 - drag * step would give 9.0, far outside the
    // tolerance.
    EXPECT_NEAR(body.Velocity().x, 10.0f / (1.0f + 5.0f * 0.02f), 1e-3f);
    EXPECT_NEAR(body.Velocity().y, 0.0f, 1e-6f);
}

TEST_F(PhysicsRigidbody, FrozenRotationAxesDoNotTurn)
{
    GameObject& free = Ball("Free", {0, 10, 0});
    GameObject& frozen = Ball("Frozen", {5, 10, 0});
    frozen.GetComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotationX |
                                                     RigidbodyConstraints::FreezeRotationZ);
    // VelocityChange leaves inertia out, so a torque of 1 about an axis means 1 rad/s about it.
    for (GameObject* ball : {&free, &frozen})
        ball->GetComponent<Rigidbody>()->AddTorque({1, 1, 1}, ForceMode::VelocityChange);
    m_World.Step(Step);
    ExpectNear(free.GetComponent<Rigidbody>()->AngularVelocity(), {1, 1, 1}, 1e-3f);
    ExpectNear(frozen.GetComponent<Rigidbody>()->AngularVelocity(), {0, 1, 0}, 1e-3f);
}

TEST_F(PhysicsRigidbody, KinematicMovePositionArrivesExactlyInOneStep)
{
    GameObject& runner = Runner("Runner", {0, 0, 0});
    Rigidbody& body = *runner.GetComponent<Rigidbody>();
    const glm::quat facing = math::Euler(0, 90, 0);
    body.MovePosition({1, 0, 2});
    body.MoveRotation(facing);
    EXPECT_EQ(runner.GetTransform().Position(), glm::vec3(0.0f)) << "moves wait for the physics step";
    m_World.Step(Step);
    ExpectNear(runner.GetTransform().Position(), {1, 0, 2}, 1e-5f);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(runner.GetTransform().Rotation(), facing)), 1.0f, 1e-5f);
    // The velocity is derived from the move, (1, 0, 2) / 0.02. One step later the target is used
    // up, so the body stands still and reports zero.
    ExpectNear(body.Velocity(), {50, 0, 100}, 1e-2f);
    m_World.Step(Step);
    ExpectNear(runner.GetTransform().Position(), {1, 0, 2}, 1e-5f);
    ExpectNear(body.Velocity(), {0, 0, 0}, 1e-6f);
}

TEST_F(PhysicsRigidbody, KinematicBodyPushesADynamicBallAndIsNotPushedBack)
{
    Ground();
    GameObject& ball = Ball("Ball", {0, 0.11f, 1});
    GameObject& runner = Runner("Runner", {0, 0, 0});
    Steps(10);
    Walk(runner, {0, 0, 0.05f}, 30); // 2.5 m/s along +z, through where the ball lies
    EXPECT_NEAR(runner.GetTransform().Position().z, 1.5f, 1e-4f);
    // The runner's centre ends half a metre past the ball's starting point, so the ball must have
    // been driven ahead of it.
    EXPECT_GT(ball.GetTransform().Position().z, 1.5f);
    EXPECT_GT(ball.GetComponent<Rigidbody>()->Velocity().z, 0.5f);
}

TEST_F(PhysicsRigidbody, DynamicMovePositionJumpsThere)
{
    GameObject& ball = Ball("Ball", {0, 10, 0});
    Rigidbody& body = *ball.GetComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.MovePosition({5, 10, 0});
    m_World.Step(Step);
    ExpectNear(ball.GetTransform().Position(), {5, 10, 0}, 1e-5f);
    // Unlike a kinematic move, the jump leaves no velocity behind; 5 m in one step would otherwise
    // read as 250 m/s.
    ExpectNear(body.Velocity(), {0, 0, 0}, 1e-6f);
}

TEST_F(PhysicsRigidbody, PosesSetByGameCodeAreAdoptedAtTheNextStep)
{
    GameObject& ground = Ground();
    GameObject& ball = Ball("Ball", {0, 1, 0});
    Steps(100);
    ASSERT_NEAR(ball.GetTransform().Position().y, 0.11f, 0.01f);
    // The ground drops away and the ball is carried elsewhere by hand; it falls onto the new ground.
    ground.GetTransform().SetPosition({0, -5.5f, 0});
    ball.GetTransform().SetPosition({3, 1, 0});
    Steps(150);
    // The slab's top is now at -5.5 + 0.5 = -5, and the ball rests one radius above it.
    EXPECT_NEAR(ball.GetTransform().Position().y, -4.89f, 0.01f);
    EXPECT_NEAR(ball.GetTransform().Position().x, 3.0f, 1e-3f);
}

TEST_F(PhysicsRigidbody, TogglingKinematicCarriesTheBallThenLetsItFlyFromRest)
{
    Ground();
    GameObject& ball = Ball("Ball", {0, 2, 0});
    Rigidbody& body = *ball.GetComponent<Rigidbody>();
    auto& collider = *ball.GetComponent<SphereCollider>();
    Steps(10);
    // The ball must really be falling here, so that the later check for zero velocity proves
    // something.
    ASSERT_LT(body.Velocity().y, -1.0f);

    // Carried: kinematic with its collider off, placed by hand every frame.
    body.SetIsKinematic(true);
    collider.SetEnabled(false);
    for (int i = 0; i < 20; ++i)
    {
        ball.GetTransform().SetPosition({0, 0.5f, i * 0.05f});
        m_World.Step(Step);
    }
    ExpectNear(ball.GetTransform().Position(), {0, 0.5f, 0.95f}, 1e-5f);

    // The kick: physics back on and an impulse in the same frame.
    body.SetIsKinematic(false);
    collider.SetEnabled(true);
    // Neither the earlier fall nor the hand-placed motion, 0.05 m per step or 2.5 m/s, may survive
    // the switch back to dynamic.
    EXPECT_EQ(body.Velocity(), glm::vec3(0.0f));
    body.AddForce({0, 0, 15}, ForceMode::Impulse);
    m_World.Step(Step);
    EXPECT_NEAR(body.Velocity().z, 15.0f, 1e-3f);
    EXPECT_NEAR(ball.GetTransform().Position().z, 0.95f + 15.0f * 0.02f, 1e-3f);
    // In 0.5 s at 15 m/s the ball covers at most 7.5 m, so it is still above the slab, which
    // reaches to z = 20.
    Steps(25);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.11f, 0.01f) << "it landed on the ground again";

    // Kinematic once more: it stays where it is however long we wait.
    body.SetIsKinematic(true);
    m_World.Step(Step);
    const glm::vec3 held = ball.GetTransform().Position();
    Steps(30);
    ExpectNear(ball.GetTransform().Position(), held, 1e-6f);
}

TEST_F(PhysicsRigidbody, ChildColliderBelongsToTheBodyAbove)
{
    // A dynamic body whose only collider sits on a child: the child's box carries it onto the ground.
    Ground();
    GameObject& crate = m_World.CreateGameObject("Crate");
    crate.GetTransform().SetPosition({0, 3, 0});
    crate.AddComponent<Rigidbody>().SetConstraints(RigidbodyConstraints::FreezeRotation);
    GameObject& shell = m_World.CreateGameObject("Shell", &crate.GetTransform());
    shell.GetTransform().SetLocalPosition({0, 0.5f, 0});
    shell.AddComponent<BoxCollider>().SetSize({1, 1, 1});
    // Asked before any step: the owner is found up the hierarchy without waiting for the
    // simulation.
    auto* attached = shell.GetComponent<BoxCollider>()->AttachedRigidbody();
    EXPECT_EQ(attached, crate.GetComponent<Rigidbody>());
    Steps(150);
    // The box is centred 0.5 above the crate's origin and is 1 m tall, so its underside is level
    // with that origin.
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.0f, 0.02f);
    EXPECT_NEAR(shell.GetTransform().Position().y, 0.5f, 0.02f);
}
