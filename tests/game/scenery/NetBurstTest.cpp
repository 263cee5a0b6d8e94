/*
 * Checks the burst of paper that a goal sets off, from the event on the bus to the last piece
 * disappearing. The event carries the kind of answer and the world position where the ball went
 * in, and the burst reacts within the call, so its count can be read at once. Stepping the world
 * then moves and retires the pieces, which stay as children of the burst and are used again by the
 * next goal.
 */
#include "scenery/NetBurst.h"
#include "core/Events.h"
#include "core/eventbus/EventHandler.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include <gtest/gtest.h>

namespace
{
void Step(engine::World& world, double seconds)
{
    // Advances in slices of 1/120 s, as a frame would, and a remainder smaller than a slice still
    // costs a whole one.
    for (double t = 0.0; t < seconds; t += 1.0 / 120.0)
        world.Step(1.0 / 120.0);
}
} // namespace

TEST(NetBurstTest, AGoalThrowsPaperUpAndOutOfTheNetThatFallsAndGoes)
{
    engine::World world;
    NetBurst& burst = world.CreateGameObject("GoalBurst").AddComponent<NetBurst>();
    const glm::vec3 net{1.0f, 1.2f, 33.6f};
    eventbus::EventHandler::Execute(Events::OnShotAnswer, ShotAnswer::Saved, net);
    eventbus::EventHandler::Execute(Events::OnShotAnswer, ShotAnswer::Missed, net);
    EXPECT_EQ(burst.PieceCount(), 0u) << "only a goal is celebrated";

    // The first draw after seeding is noted and the seed set again, so the draw after the burst
    // matches only if the burst left the stream where it was.
    engine::Random::InitState(5);
    const float drawn = engine::Random::Range(0.0f, 1.0f);
    engine::Random::InitState(5);
    eventbus::EventHandler::Execute(Events::OnShotAnswer, ShotAnswer::Goal, net);
    EXPECT_EQ(engine::Random::Range(0.0f, 1.0f), drawn) << "the game's random stream is left as it was";
    ASSERT_EQ(burst.PieceCount(), 40u);
    ASSERT_EQ(burst.GetTransform().Children().size(), 40u);

    Step(world, 0.3);
    int up = 0;
    int towardsThePitch = 0;
    for (const engine::Transform* piece : burst.GetTransform().Children())
    {
        up += piece->Position().y > net.y ? 1 : 0;
        towardsThePitch += piece->Position().z < net.z ? 1 : 0;
        EXPECT_NE(piece->GetGameObject().GetComponent<engine::MeshRenderer>(), nullptr);
    }
    EXPECT_EQ(up, 40);
    EXPECT_EQ(towardsThePitch, 40);
    Step(world, 3.0);
    EXPECT_EQ(burst.PieceCount(), 0u);
    // The children remain after the count drops to zero; only their renderers are switched off,
    // which is what lets the next goal reuse them.
    for (const engine::Transform* piece : burst.GetTransform().Children())
        EXPECT_FALSE(piece->GetGameObject().GetComponent<engine::MeshRenderer>()->IsEnabled())
            << "every piece gone";

    // The next goal throws the same pieces again: nothing more is made.
    eventbus::EventHandler::Execute(Events::OnShotAnswer, ShotAnswer::Goal, net);
    EXPECT_EQ(burst.PieceCount(), 40u);
    EXPECT_EQ(burst.GetTransform().Children().size(), 40u);
    Step(world, 0.1);
    for (const engine::Transform* piece : burst.GetTransform().Children())
        EXPECT_TRUE(piece->GetGameObject().GetComponent<engine::MeshRenderer>()->IsEnabled());
}

TEST(NetBurstTest, PiecesStartWhereTheBallWentInUnderAMovedTurnedAndScaledNet)
{
    engine::World world;
    engine::GameObject& goal = world.CreateGameObject("Goal");
    // The turns and uneven scale of the parents make local and world poses differ, so mixing the
    // two up would show.
    goal.GetTransform().SetPositionAndRotation({2.0f, 0.5f, 30.0f}, glm::angleAxis(2.5f, glm::vec3(0, 1, 0)));
    goal.GetTransform().SetLocalScale({1.5f, 1.0f, 2.0f});
    engine::GameObject& net = world.CreateGameObject("GoalBurst", &goal.GetTransform());
    net.GetTransform().SetLocalPositionAndRotation({0.3f, 0.0f, -0.7f},
                                                   glm::angleAxis(0.4f, glm::vec3(1, 0, 0)));
    NetBurst& burst = net.AddComponent<NetBurst>();
    world.Step(1.0 / 120.0); // the pieces are made at the start

    const glm::vec3 where{1.0f, 1.2f, 33.6f};
    eventbus::EventHandler::Execute(Events::OnShotAnswer, ShotAnswer::Goal, where);
    ASSERT_EQ(burst.PieceCount(), 40u);
    // What setting the world pose on a child of the net gives, to the bit.
    engine::Transform& probe = world.CreateGameObject("Probe", &net.GetTransform()).GetTransform();
    probe.SetPosition(where);
    probe.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    for (const engine::Transform* piece : net.GetTransform().Children())
    {
        // The probe hangs under the same parent and therefore turns up among the pieces.
        if (piece == &probe) continue;
        EXPECT_EQ(piece->LocalPosition(), probe.LocalPosition());
        EXPECT_EQ(piece->LocalRotation(), probe.LocalRotation());
        // Local values are compared exactly, but the world position is recomputed through the
        // scaled and turned parents, so it gets a tolerance.
        EXPECT_LT(glm::distance(piece->Position(), where), 1e-4f);
        // A quaternion and its negative are the same rotation, hence the absolute value. The bound
        // allows a turn of about half a degree.
        EXPECT_GT(std::abs(glm::dot(piece->Rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f))), 1.0f - 1e-5f)
            << "unturned in the world";
    }
}
