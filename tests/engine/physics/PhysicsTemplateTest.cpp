/*
 * Builds a two-level object from JSON and reads every authored value back from the live
 * components. The JSON is parsed into a template, validated, then instantiated in the fixture's
 * world, where a few steps confirm that the result also behaves as authored.
 */
#include "PhysicsScene.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include <filesystem>

using namespace physics_test;

namespace
{
class PhysicsTemplate : public PhysicsScene
{
};
} // namespace

TEST_F(PhysicsTemplate, TemplatesCarryEveryAuthoredField)
{
    AssetDatabase database(std::filesystem::temp_directory_path());
    const Template prefab(nlohmann::json::parse(R"({
        "name": "Ball",
        "components": [
            {"type": "Rigidbody", "mass": 0.45, "drag": 0.1, "angularDrag": 0.5, "useGravity": false,
             "isKinematic": true, "constraints": "FreezeRotation"},
            {"type": "SphereCollider", "center": [0, 0.1, 0], "radius": 0.11, "isTrigger": false,
             "material": {"bounciness": 0.5, "friction": 0.3, "bounceCombine": "Maximum"}}
        ],
        "children": [{
            "name": "Zone",
            "components": [
                {"type": "BoxCollider", "center": [1, 2, 3], "size": [1, 2, 3], "isTrigger": true},
                {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "direction": 2}
            ]
        }]
    })"),
                          database);
    // Validation reports problems as a list, so an empty one means that each component and field
    // was accepted.
    EXPECT_TRUE(prefab.Validate().empty());
    GameObject* ball = prefab.Instantiate(m_World);
    ASSERT_NE(ball, nullptr);

    const Rigidbody& body = *ball->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(body.Mass(), 0.45f);
    EXPECT_FLOAT_EQ(body.Drag(), 0.1f);
    EXPECT_FLOAT_EQ(body.AngularDrag(), 0.5f);
    EXPECT_FALSE(body.UseGravity());
    EXPECT_TRUE(body.IsKinematic());
    // Authored as a string and read back as the enum value; bounceCombine below takes the same
    // route.
    EXPECT_EQ(body.Constraints(), RigidbodyConstraints::FreezeRotation);

    const SphereCollider& sphere = *ball->GetComponent<SphereCollider>();
    EXPECT_EQ(sphere.Center(), glm::vec3(0, 0.1f, 0));
    EXPECT_FLOAT_EQ(sphere.Radius(), 0.11f);
    EXPECT_FALSE(sphere.IsTrigger());
    EXPECT_FLOAT_EQ(sphere.Material().Bounciness, 0.5f);
    EXPECT_FLOAT_EQ(sphere.Material().Friction, 0.3f);
    EXPECT_EQ(sphere.Material().BounceCombine, PhysicMaterialCombine::Maximum);
    // The JSON leaves out the friction combine mode, so this one checks the default that a partly
    // written material falls back to.
    EXPECT_EQ(sphere.Material().FrictionCombine, PhysicMaterialCombine::Average);

    // The zone is the only entry under "children", hence child 0 of the ball.
    const GameObject& zone = ball->GetTransform().GetChild(0)->GetGameObject();
    const BoxCollider& box = *zone.GetComponent<BoxCollider>();
    EXPECT_EQ(box.Center(), glm::vec3(1, 2, 3));
    EXPECT_EQ(box.Size(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(box.IsTrigger());
    const CapsuleCollider& capsule = *zone.GetComponent<CapsuleCollider>();
    EXPECT_FLOAT_EQ(capsule.Radius(), 0.3f);
    EXPECT_FLOAT_EQ(capsule.Height(), 1.8f);
    // 2 selects the z axis, which differs from the upright direction, 1.
    EXPECT_EQ(capsule.Direction(), 2);
    // The zone has no rigid body of its own, so its colliders attach to the one on the parent. The
    // address must match that of the instance just built.
    EXPECT_EQ(box.AttachedRigidbody(), &body);

    // Built from authored fields, the ball sits still as a kinematic body should.
    Steps(10);
    EXPECT_EQ(ball->GetTransform().Position(), glm::vec3(0.0f));
}
