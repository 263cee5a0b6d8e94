/*
 * Checks what raycasts, sphere overlaps and ignored layer pairs yield in small hand-placed scenes.
 * The raycasts and overlaps run without a single world step, so they must see colliders as they
 * were created, moved or relayered a moment ago. Only the layer test steps the world, because
 * contacts show up as callbacks written to the shared trace.
 */
#include "PhysicsScene.h"

using namespace physics_test;

namespace
{
class PhysicsQuery : public PhysicsScene
{
};
} // namespace

TEST_F(PhysicsQuery, RaycastFindsTheNearestSolidCollider)
{
    GameObject& ground = Ground();
    GameObject& crate = Box("Crate", {0, 0.5f, 5}, {1, 1, 1}, false);
    Box("Zone", {0, 0.5f, 2}, {1, 1, 1}, true);
    GameObject& ball = Ball("Ball", {0, 0.3f, 8}, 0.3f);

    RaycastHit hit;
    // At y = 0.5 the ray clears the ground, whose top is at 0, and crosses the trigger from z =
    // 1.5 to 2.5. The crate, centred at z = 5 and 1 m deep, is met at 4.5.
    ASSERT_TRUE(Physics().Raycast({0, 0.5f, 0}, {0, 0, 1}, 100.0f, hit)) << "before any step";
    EXPECT_EQ(hit.HitCollider, crate.GetComponent<Collider>()) << "triggers are passed through";
    EXPECT_EQ(hit.HitRigidbody, nullptr);
    EXPECT_NEAR(hit.Distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.Point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.Normal.z, -1.0f, 1e-3f);

    ASSERT_TRUE(Physics().Raycast({0, 0.5f, 0}, {0, 0, 1}, 100.0f, hit, PhysicsWorld::AllLayers, true));
    EXPECT_EQ(hit.HitCollider->GetGameObject().Name(), "Zone");

    // The direction has length 2, yet the distance must come back as 5, not 2.5: it is measured in
    // world units, not in multiples of the direction.
    ASSERT_TRUE(Physics().Raycast({0, 5, 0}, {0, -2, 0}, 100.0f, hit));
    EXPECT_EQ(hit.HitCollider, ground.GetComponent<Collider>());
    EXPECT_NEAR(hit.Distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.Normal.y, 1.0f, 1e-3f);

    EXPECT_FALSE(Physics().Raycast({0, 0.5f, 0}, {0, 0, 1}, 4.0f, hit)) << "the crate is beyond reach";

    ASSERT_TRUE(Physics().Raycast({0, 0.3f, 20}, {0, 0, -1}, 100.0f, hit));
    EXPECT_EQ(hit.HitCollider, ball.GetComponent<Collider>());
    EXPECT_EQ(hit.HitRigidbody, ball.GetComponent<Rigidbody>());
}

TEST_F(PhysicsQuery, RaycastSkipsLayersOutsideTheMaskAndSeesMovedColliders)
{
    GameObject& near = Box("Near", {0, 0, 2}, {1, 1, 1}, false);
    GameObject& far = Box("Far", {0, 0, 6}, {1, 1, 1}, false);
    near.SetLayer(3);
    RaycastHit hit;
    ASSERT_TRUE(Physics().Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit, ~(1u << 3)));
    EXPECT_EQ(hit.HitCollider, far.GetComponent<Collider>());
    far.GetTransform().SetPosition({0, 0, 4});
    ASSERT_TRUE(Physics().Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit, ~(1u << 3)));
    // Centre at 4 less half the box depth, with no step between the move and the cast.
    EXPECT_NEAR(hit.Distance, 3.5f, 1e-3f);
}

TEST_F(PhysicsQuery, OverlapSphereListsTouchingCollidersInCreationOrder)
{
    Ground();
    Box("Zone", {1, 0.5f, 0}, {1, 1, 1}, true);
    Box("Crate", {-1, 0.5f, 0}, {1, 1, 1}, false);
    Box("Faraway", {10, 0.5f, 0}, {1, 1, 1}, false);
    std::vector<Collider*> found;
    // Ground, Zone and Crate all come within 0.5 m of the centre; Faraway starts 9.5 m off.
    Physics().OverlapSphere({0, 0.5f, 0}, 0.75f, found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->GetGameObject().Name(), "Ground");
    EXPECT_EQ(found[1]->GetGameObject().Name(), "Crate");
    found.clear();
    Physics().OverlapSphere({0, 0.5f, 0}, 0.75f, found, PhysicsWorld::AllLayers, true);
    EXPECT_EQ(found.size(), 3u);
}

TEST_F(PhysicsQuery, IgnoredLayersDoNotMeet)
{
    GameObject& zone = Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
    zone.SetLayer(9);
    Listen(zone);
    GameObject& runner = Runner("Runner", {0, 0, -3});
    runner.SetLayer(10);
    Physics().IgnoreLayerCollision(9, 10);
    // Asked with the layers swapped, since the pair has no order.
    EXPECT_TRUE(Physics().GetIgnoreLayerCollision(10, 9));
    // 25 steps of 0.1 m take the runner from z = -3 to -0.5, past the zone's face at -1.
    Walk(runner, {0, 0, 0.1f}, 25);
    EXPECT_TRUE(m_Trace.empty());
    Physics().IgnoreLayerCollision(9, 10, false);
    Walk(runner, {0, 0, 0.01f}, 2);
    EXPECT_EQ(Count("Zone enter Runner"), 1);
    // Ignoring again ends the pair at once, though the two still overlap.
    m_Trace.clear();
    Physics().IgnoreLayerCollision(9, 10);
    Walk(runner, {0, 0, 0.01f}, 3);
    EXPECT_EQ(m_Trace, (std::vector<std::string>{"Zone exit Runner"}));
}
