/*
 * Checks what the physics reports when bodies meet and how their materials change the outcome.
 * Each test places objects in the fixture's world, attaches contact logs where callbacks matter,
 * runs physics steps and then reads the logs, the shared trace or the bodies themselves. The trace
 * records callbacks from all listeners in order, while each log holds the collisions of one
 * object.
 */
#include "PhysicsScene.h"
#include <cmath>

using namespace physics_test;

namespace
{
class PhysicsCollision : public PhysicsScene
{
};
} // namespace

TEST_F(PhysicsCollision, LandingBallReportsToBothSidesWithItsImpactSpeed)
{
    GameObject& ground = Ground();
    ContactLog& groundLog = Listen(ground);
    // The ball's radius is 0.11, so its underside starts 1.25 m above the ground.
    GameObject& ball = Ball("Ball", {0, 1.25f + 0.11f, 0});
    ContactLog& ballLog = Listen(ball);
    Steps(100);

    // The exact list also shows that a ball lying still on the ground is not reported again on
    // later steps.
    EXPECT_EQ(m_Trace, (std::vector<std::string>{"Ground hit Ball", "Ball hit Ground"}));
    ASSERT_EQ(groundLog.Hits.size(), 1u);
    ASSERT_EQ(ballLog.Hits.size(), 1u);
    const Collision& onGround = groundLog.Hits[0];
    const Collision& onBall = ballLog.Hits[0];
    EXPECT_EQ(onGround.OtherCollider, ball.GetComponent<Collider>());
    EXPECT_EQ(onGround.OtherRigidbody, ball.GetComponent<Rigidbody>());
    EXPECT_EQ(onBall.OtherCollider, ground.GetComponent<Collider>());
    // The ground has a collider but no Rigidbody, so this side is null and a receiver must check
    // before using it.
    EXPECT_EQ(onBall.OtherRigidbody, nullptr);
    // A fall of 1.25 m: sqrt(2 g h) = 4.95 m/s, within a step's worth of gravity.
    EXPECT_NEAR(onGround.RelativeSpeed(), std::sqrt(2.0f * 9.81f * 1.25f), 0.25f);
    // The velocity is that of the other object as seen by the receiver, so the two sides get
    // opposite signs.
    EXPECT_LT(onGround.RelativeVelocity.y, 0.0f) << "the ball came down at the ground";
    EXPECT_GT(onBall.RelativeVelocity.y, 0.0f) << "the ground came up at the ball";
    ASSERT_GT(onBall.ContactCount, 0);
    EXPECT_NEAR(onBall.Contacts[0].Normal.y, 1.0f, 1e-3f) << "normals point towards the receiver";
    EXPECT_NEAR(onGround.Contacts[0].Normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(onBall.Contacts[0].Point.y, 0.0f, 0.02f);
    EXPECT_GT(onBall.Impulse.y, 0.0f);
}

TEST_F(PhysicsCollision, EveryBounceIsANewCollision)
{
    GameObject& ground = Ground();
    PhysicMaterial bouncy;
    bouncy.Bounciness = 0.8f;
    // Both colliders get the same material, so neither side brings in a different bounciness.
    ground.GetComponent<Collider>()->SetMaterial(bouncy);
    GameObject& ball = Ball("Ball", {0, 3, 0});
    ball.GetComponent<Collider>()->SetMaterial(bouncy);
    ContactLog& log = Listen(ground);
    Steps(300);
    // At least three hits are needed for two comparisons below.
    ASSERT_GE(log.Hits.size(), 3u);
    // Each bounce loses speed, down to impacts too slow to bounce at all.
    for (std::size_t i = 1; i < log.Hits.size(); ++i)
        EXPECT_LT(log.Hits[i].RelativeSpeed(), log.Hits[i - 1].RelativeSpeed());
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.11f, 0.01f);
}

TEST_F(PhysicsCollision, OnlyPairsWithADynamicBodyCollide)
{
    // A kinematic runner walks through a solid wall and another runner: no contacts, no callbacks.
    Listen(Box("Wall", {0, 1, 0}, {4, 2, 0.5f}, false));
    Listen(Runner("Other", {0, 0, 1}));
    GameObject& runner = Runner("Runner", {0, 0, -2});
    Listen(runner);
    // 40 moves of 0.1 m lead from z = -2 to z = 2, through the wall at 0 and the other runner at
    // 1.
    Walk(runner, {0, 0, 0.1f}, 40);
    // front() is evaluated only if the check fails, when the trace has an entry, so an empty trace
    // does no harm here.
    EXPECT_TRUE(m_Trace.empty()) << m_Trace.front();
    EXPECT_NEAR(runner.GetTransform().Position().z, 2.0f, 1e-4f);
}

TEST_F(PhysicsCollision, MaterialsCombineByTheStrongerRule)
{
    struct Case
    {
        float Mine;
        PhysicMaterialCombine MyRule;
        float Theirs;
        PhysicMaterialCombine TheirRule;
        float Expected;
    };
    // Ranked from weak to strong: Average, Minimum, Multiply, Maximum. The stronger of the two
    // rules is applied to both values, so Minimum against Multiply gives 0.2 × 0.6 = 0.12.
    const Case cases[] = {
        {0.2f, PhysicMaterialCombine::Average, 0.6f, PhysicMaterialCombine::Average, 0.4f},
        {0.2f, PhysicMaterialCombine::Minimum, 0.6f, PhysicMaterialCombine::Average, 0.2f},
        {0.2f, PhysicMaterialCombine::Minimum, 0.6f, PhysicMaterialCombine::Multiply, 0.12f},
        {0.2f, PhysicMaterialCombine::Multiply, 0.6f, PhysicMaterialCombine::Maximum, 0.6f},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(PhysicMaterial::Combine(c.Mine, c.MyRule, c.Theirs, c.TheirRule), c.Expected);
        // Swapping the sides must not change the result, as neither collider of a pair comes first
        // by nature.
        EXPECT_FLOAT_EQ(PhysicMaterial::Combine(c.Theirs, c.TheirRule, c.Mine, c.MyRule), c.Expected);
    }
}

TEST_F(PhysicsCollision, FrictionStopsASlidingBox)
{
    // The same push on ice and on grass: the grass box stops far sooner.
    Ground();
    struct Case
    {
        const char* Name;
        float Friction;
    };
    std::vector<GameObject*> boxes;
    float x = 0.0f;
    for (const Case c : {Case{"Ice", 0.0f}, Case{"Grass", 0.8f}})
    {
        GameObject& box = m_World.CreateGameObject(c.Name);
        // Half the box's height, so it starts resting on the ground. The boxes stand 2 m apart and
        // are 0.5 m wide, so they can't touch.
        box.GetTransform().SetPosition({x, 0.25f, 0});
        // Without rotation the box can't tip over, and friction alone decides how far it slides.
        box.AddComponent<Rigidbody>().SetConstraints(RigidbodyConstraints::FreezeRotation);
        auto& shape = box.AddComponent<BoxCollider>();
        shape.SetSize({0.5f, 0.5f, 0.5f});
        PhysicMaterial material;
        material.Friction = c.Friction;
        // Minimum lets the ice keep its 0 even though the ground has friction of its own, where an
        // average would slow it.
        material.FrictionCombine = PhysicMaterialCombine::Minimum;
        shape.SetMaterial(material);
        boxes.push_back(&box);
        x += 2.0f;
    }
    // Lets the boxes settle into contact before the push.
    Steps(5);
    for (GameObject* box : boxes)
        box->GetComponent<Rigidbody>()->SetVelocity({0, 0, 4});
    Steps(50);
    EXPECT_NEAR(boxes[0]->GetComponent<Rigidbody>()->Velocity().z, 4.0f, 0.05f);
    EXPECT_NEAR(boxes[1]->GetComponent<Rigidbody>()->Velocity().z, 0.0f, 0.01f);
    // With friction 0.8 the box stops after 4² / (2 × 0.8 × 9.81), about 1.02 m; the limit leaves
    // some room above that.
    EXPECT_LT(boxes[1]->GetTransform().Position().z, 1.5f);
}
