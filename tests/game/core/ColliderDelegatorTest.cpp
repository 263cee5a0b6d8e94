/*
 * Drops a ball through a trigger box and checks that the delegator on the box passes the entry on
 * to its listeners. The fixture builds the zone and the ball in a bare world; each test arranges
 * the listeners first and then steps the physics through the whole fall.
 */
#include "core/ColliderDelegator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace
{
class Listener
{
public:
    void OnEnter(Collider& other) { Entered.push_back(&other); }
    std::vector<Collider*> Entered;
};

/// A trigger zone with a delegator on it and a ball that falls through it.
class ColliderDelegatorTest : public ::testing::Test
{
protected:
    ColliderDelegatorTest()
    {
        GameObject& zone = m_World.CreateGameObject("RunZone");
        auto& box = zone.AddComponent<BoxCollider>();
        // The box reaches 1 unit each way from its centre, so the ball starts well above it at
        // height 3.
        box.SetSize({2, 2, 2});
        box.SetIsTrigger(true);
        m_Delegator = &zone.AddComponent<ColliderDelegator>();
        GameObject& ball = m_World.CreateGameObject("Ball");
        ball.GetTransform().SetPosition({0, 3, 0});
        ball.AddComponent<Rigidbody>();
        m_Ball = &ball.AddComponent<SphereCollider>();
        m_Ball->SetRadius(0.2f);
    }

    // 60 steps of 0.02 s make 1.2 s, long enough for the ball to enter the zone and leave it
    // below.
    void Fall()
    {
        for (int i = 0; i < 60; ++i)
            m_World.Step(0.02);
    }

    World m_World;
    ColliderDelegator* m_Delegator = nullptr;
    SphereCollider* m_Ball = nullptr;
};
} // namespace

TEST_F(ColliderDelegatorTest, RaisesItsEventOnceWithTheEnteringCollider)
{
    Listener listener;
    m_Delegator->OnEnterEvent().Add(Delegate<void(Collider&)>(&listener, &Listener::OnEnter));
    Fall();
    // Comparing whole lists checks both the collider and the count: a second report while the ball
    // was still inside would fail.
    EXPECT_EQ(listener.Entered, std::vector<Collider*>{m_Ball});
}

TEST_F(ColliderDelegatorTest, WithoutListenersAnEntryChangesNothing)
{
    EXPECT_EQ(m_Delegator->OnEnterEvent().Count(), 0u);
    Fall();
    EXPECT_EQ(m_Delegator->OnEnterEvent().Count(), 0u);
    // -1 is the underside of the box. A solid box would have held the ball on top, at about 1.2.
    EXPECT_LT(m_Ball->GetTransform().Position().y, -1.0f) << "the ball fell straight through";
}

TEST_F(ColliderDelegatorTest, RemovedListenerHearsNoMore)
{
    Listener listener;
    const Delegate<void(Collider&)> callback(&listener, &Listener::OnEnter);
    m_Delegator->OnEnterEvent().Add(callback);
    m_Delegator->OnEnterEvent().Remove(callback);
    Fall();
    EXPECT_TRUE(listener.Entered.empty());
}
