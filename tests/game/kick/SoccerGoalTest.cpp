/*
 * Shoots the ball into the first level's goal and walks another body through it, counting the
 * results announced on the event bus. The fixture builds the managers and the level, removes the
 * footballer and the keeper, and then subscribes its counter. The tests set the game stage before
 * anything enters the goal, because that stage decides whether a ball in the net counts. The bus
 * holds a pointer to the counter, so the fixture unsubscribes it before it is destroyed.
 */
#include "kick/SoccerGoal.h"
#include "characters/PlayerCharacter.h"
#include "core/ColliderDelegator.h"
#include "core/Events.h"
#include "core/eventbus/EventHandler.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/LevelObject.h"
#include "game/game/FreshRun.h"
#include "kick/Ball.h"
#include <gtest/gtest.h>

namespace
{
using Stage = GameManager::GameStage;

/// Hears "OnGoalResult" on the bus.
struct ResultCounter
{
    // Fed by a collider delegate on the goal object, not by the bus, so it counts bodies entering
    // whether or not a result follows.
    int Entries = 0;
    void OnEnter(engine::Collider&) { ++Entries; }
    int Goals = 0;
    int Misses = 0;
    void OnGoalResult(bool win) { ++(win ? Goals : Misses); }
};

/// The managers with the first shipped level spawned; the footballer and the keeper are taken away so
/// that only the test moves the ball.
class SoccerGoalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gametest::Build(m_World, m_Assets, gametest::Managers());
        m_World.Step(1.0 / 120.0);
        LevelManager* levels = LevelManager::Instance();
        ASSERT_NE(levels->CurrentLevelObject(), nullptr);
        m_Goal = levels->CurrentLevelObject()->Goal();
        m_Ball = levels->Ball();
        ASSERT_NE(m_Goal, nullptr);
        ASSERT_NE(m_Ball, nullptr);
        // Both removals are conditional, so a level without a footballer or a keeper still works
        // here.
        if (PlayerCharacter* player = levels->Player()) m_World.DestroyImmediate(player->GetGameObject());
        if (engine::Transform* keeper = levels->CurrentLevelObject()->GetTransform().Find("Goalkeeper"))
            m_World.DestroyImmediate(keeper->GetGameObject());
        eventbus::EventHandler::Subscribe(Events::OnGoalResult, &m_Results, &ResultCounter::OnGoalResult);
    }
    void TearDown() override
    {
        eventbus::EventHandler::Unsubscribe(Events::OnGoalResult, &m_Results, &ResultCounter::OnGoalResult);
    }

    /// Frees the ball four metres in front of the goal and shoots it in, low and central.
    void Shoot()
    {
        const glm::vec3 goal = m_Goal->GetTransform().Position();
        // Five units before the goal's own position, which is four before the line if the line
        // lies one unit in front of that position, as the check on the resting ball takes it.
        m_Ball->GetTransform().SetPosition({goal.x, 0.11f, goal.z - 5.0f});
        m_World.Step(1.0 / 120.0);
        m_Ball->SetRigidbodyActive(true);
        m_World.Step(1.0 / 120.0);
        m_Ball->AddForce({0.0f, 2.5f, 12.0f}, engine::ForceMode::Impulse);
    }

    gametest::FreshRun m_Run;
    engine::AssetDatabase m_Assets{gametest::ShippedContent()};
    // Declared after the assets, so it is destroyed before them. It owns the goal and the ball
    // that the pointers below refer to.
    engine::World m_World;
    SoccerGoal* m_Goal = nullptr;
    Ball* m_Ball = nullptr;
    ResultCounter m_Results;
};
} // namespace

TEST_F(SoccerGoalTest, TheBallInTheNetIsAGoalOnlyWhileKickingAndTheNetHoldsIt)
{
    const struct
    {
        Stage During;
        int Goals;
    } cases[] = {{Stage::Menu, 0}, {Stage::Dribbling, 0}, {Stage::Kicking, 1}, {Stage::Waiting, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.During));
        // Assigning resets the counts in place, so the address subscribed on the bus stays valid.
        m_Results = {};
        // Set anew for each case, so a stage left over from the previous shot has no influence.
        GameManager::Instance()->SetStage(c.During);
        Shoot();
        gametest::StepSeconds(m_World, 2.0);
        EXPECT_EQ(m_Results.Goals, c.Goals);
        EXPECT_EQ(m_Results.Misses, 0);

        // The net stopped it behind the line and inside the frame.
        const glm::vec3 ball = m_Ball->GetTransform().Position();
        const glm::vec3 goal = m_Goal->GetTransform().Position();
        EXPECT_GT(ball.z, goal.z - 1.0f);
        EXPECT_LT(ball.z, goal.z + 1.2f);
        EXPECT_LT(std::abs(ball.x - goal.x), 3.7f);
        EXPECT_GT(ball.y, 0.0f);
        // Switched off again so that the next case can move the ball back to its starting place
        // before Shoot frees it.
        m_Ball->SetRigidbodyActive(false);
    }
}

TEST_F(SoccerGoalTest, BodiesThatAreNotTheBallRaiseNothing)
{
    GameManager::Instance()->SetStage(Stage::Kicking);
    // Proves that the body really reached the goal volume. Without it, a runner that missed the
    // goal would pass the test as well.
    m_Goal->GetGameObject().AddComponent<ColliderDelegator>().OnEnterEvent().Add(
        engine::Delegate<void(engine::Collider&)>(&m_Results, &ResultCounter::OnEnter));
    // A defender-like body walked through the goal volume.
    engine::GameObject& runner = m_World.CreateGameObject("Defender");
    const glm::vec3 goal = m_Goal->GetTransform().Position();
    runner.GetTransform().SetPosition({goal.x, 0.0f, goal.z - 3.0f});
    auto& body = runner.AddComponent<engine::Rigidbody>();
    body.SetIsKinematic(true);
    auto& capsule = runner.AddComponent<engine::CapsuleCollider>();
    capsule.SetCenter({0, 0.9f, 0});
    capsule.SetHeight(1.8f);
    capsule.SetRadius(0.3f);
    // Sixty steps of 0.05 units carry the body 3 units, from in front of the goal to the goal's
    // own position, at 6 units a second.
    for (int i = 1; i <= 60; ++i)
    {
        body.MovePosition({goal.x, 0.0f, goal.z - 3.0f + 0.05f * static_cast<float>(i)});
        m_World.Step(1.0 / 120.0);
    }
    EXPECT_GE(m_Results.Entries, 1) << "the body must have entered the goal volume";
    EXPECT_EQ(m_Results.Goals + m_Results.Misses, 0);
}
