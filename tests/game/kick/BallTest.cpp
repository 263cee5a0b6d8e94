#include "kick/Ball.h"
#include "economy/BallSkin.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/SaveManager.h"
#include "game/game/FreshRun.h"
#include <gtest/gtest.h>

namespace
{
/// The shipped ball prefab on its own in a world, with the selected ball as saved.
class BallTest : public ::testing::Test
{
protected:
    Ball& Spawn(glm::vec3 position = {0, 1, 0})
    {
        const auto* prefab = m_Assets.Load<engine::Template>("Prefabs/Ball");
        engine::Template::Placement placement;
        placement.Position = position;
        engine::GameObject* object = prefab->Instantiate(m_World, placement);
        Ball* ball = object ? object->GetComponent<Ball>() : nullptr;
        EXPECT_NE(ball, nullptr);
        return *ball;
    }

    gametest::FreshRun m_Run;
    engine::AssetDatabase m_Assets{gametest::ShippedContent()};
    engine::World m_World;
};

/// The names of the skin objects now under the skin root.
std::vector<std::string> SkinNames(const Ball& ball)
{
    std::vector<std::string> names;
    for (const engine::Transform* child : ball.SkinRoot()->Children())
        names.push_back(child->GetGameObject().Name());
    return names;
}
} // namespace

TEST_F(BallTest, CarriedMeansKinematicWithTheMainColliderOffAndFreeMeansTheReverse)
{
    Ball& ball = Spawn();
    ASSERT_NE(ball.Body(), nullptr);
    ASSERT_NE(ball.MainCollider(), nullptr);
    EXPECT_EQ(ball.Body()->Mass(), 1.25f);
    EXPECT_GT(ball.MainCollider()->Material().Bounciness, 0.0f);

    for (const bool active : {false, true, false})
    {
        ball.SetRigidbodyActive(active);
        EXPECT_EQ(ball.Body()->IsKinematic(), !active);
        EXPECT_EQ(ball.MainCollider()->IsEnabled(), active);
    }
}

TEST_F(BallTest, AKickIsRememberedExactlyAndSetsTheFreeBallFlying)
{
    Ball& ball = Spawn({0, 0.11f, 0});
    EXPECT_EQ(ball.Force(), glm::vec3(0.0f));
    m_World.Step(1.0 / 120.0);
    ball.SetRigidbodyActive(true);
    m_World.Step(1.0 / 120.0);

    const glm::vec3 impulse(0.37f, 2.0f, 15.0f);
    ball.AddForce(impulse, engine::ForceMode::Impulse);
    EXPECT_EQ(ball.Force(), impulse);
    gametest::StepSeconds(m_World, 0.1);
    const glm::vec3 velocity = ball.Body()->Velocity();
    // The launch velocity is the impulse over the mass (gravity and drag take a little off since).
    const float mass = ball.Body()->Mass();
    EXPECT_NEAR(velocity.z, impulse.z / mass, 0.5f);
    EXPECT_NEAR(velocity.x, impulse.x / mass, 0.05f);
    EXPECT_GT(ball.GetTransform().Position().z, 1.0f);
    EXPECT_EQ(ball.Force(), impulse);
}

TEST_F(BallTest, TheStartHookDressesTheBallInTheSelectedSkinOnly)
{
    const struct
    {
        const char* Saved;
        const char* Worn;
    } cases[] = {
        {nullptr, "Ball_B0011"},        // nothing saved: the default ball
        {"Ball_B0015", "Ball_B0015"},   // the selection replaces the template's default skin
        {"Ball_Missing", "Ball_B0011"}, // a name without an asset falls back to the default
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Saved ? c.Saved : "(none)");
        if (c.Saved) SaveManager::SetSavedBall(c.Saved);
        Ball& ball = Spawn();
        ASSERT_NE(ball.SkinRoot(), nullptr);
        m_World.Step(1.0 / 120.0);
        const std::vector<std::string> names = SkinNames(ball);
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0], c.Worn);
        EXPECT_NE(ball.SkinRoot()->GetChild(0)->GetGameObject().GetComponent<BallSkin>(), nullptr);
        m_World.DestroyImmediate(ball.GetGameObject());
    }
}
