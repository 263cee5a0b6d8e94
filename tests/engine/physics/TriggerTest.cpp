#include "PhysicsScene.h"
#include <algorithm>

using namespace physics_test;

namespace
{
class PhysicsTrigger : public PhysicsScene
{
protected:
    /// A static trigger zone around the origin and a runner that starts 3 m before it.
    void SetUpZone()
    {
        m_Zone = &Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
        m_Runner = &Runner("Runner", {0, 0, -3});
        Listen(*m_Zone);
        Listen(*m_Runner);
    }

    GameObject* m_Zone = nullptr;
    GameObject* m_Runner = nullptr;
};
} // namespace

TEST_F(PhysicsTrigger, ReportsEnterOnceStayEveryStepAndExitOnLeaving)
{
    SetUpZone();
    Walk(*m_Runner, {0, 0, 0.1f}, 60); // from z = -3 to z = +3 through a zone from -1 to +1

    ASSERT_EQ(Count("Zone enter Runner"), 1);
    ASSERT_EQ(Count("Runner enter Zone"), 1);
    EXPECT_EQ(Count("Zone exit Runner"), 1);
    EXPECT_EQ(Count("Runner exit Zone"), 1);
    // The capsule (radius 0.3) overlaps the zone while its centre is within 1.3 m of the zone's:
    // about 25 steps, the first of which is the entry.
    const int stays = Count("Zone stay Runner");
    EXPECT_GE(stays, 22);
    EXPECT_LE(stays, 26);
    EXPECT_EQ(Count("Runner stay Zone"), stays);
    // In order: enter first, exit last, each step's stays in between.
    const auto first = std::find(m_Trace.begin(), m_Trace.end(), "Zone enter Runner");
    const auto last = std::find(m_Trace.begin(), m_Trace.end(), "Zone exit Runner");
    EXPECT_LT(first, last);
    EXPECT_EQ(std::count(first, last, "Zone stay Runner"), stays);
    EXPECT_EQ(std::count(last, m_Trace.end(), "Zone stay Runner"), 0);
}

TEST_F(PhysicsTrigger, NothingMoreOnceEitherSideLeavesTheSimulation)
{
    struct Case
    {
        const char* Name;
        std::function<void(GameObject& zone, GameObject& runner)> Leave;
    };
    const Case cases[] = {
        {"ZoneColliderDisabled",
         [](GameObject& zone, GameObject&) { zone.GetComponent<Collider>()->SetEnabled(false); }},
        {"RunnerColliderDisabled",
         [](GameObject&, GameObject& runner) { runner.GetComponent<Collider>()->SetEnabled(false); }},
        {"ZoneDeactivated", [](GameObject& zone, GameObject&) { zone.SetActive(false); }},
        {"RunnerBodyDeactivated", [](GameObject&, GameObject& runner) { runner.SetActive(false); }},
        {"ZoneDestroyedNow", [](GameObject& zone, GameObject&) { zone.GetWorld().DestroyImmediate(zone); }},
        {"ZoneColliderDestroyed", [](GameObject& zone, GameObject&)
         { zone.GetWorld().DestroyImmediate(*zone.GetComponent<Collider>()); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        m_Trace.clear();
        m_World.UnloadScene();
        SetUpZone();
        Walk(*m_Runner, {0, 0, 0.1f}, 25); // well inside
        ASSERT_EQ(Count("Zone enter Runner"), 1);
        c.Leave(*m_Zone, *m_Runner);
        m_Trace.clear();
        m_World.Step(Step);
        Steps(30);
        EXPECT_TRUE(m_Trace.empty()) << m_Trace.front();
    }
}

TEST_F(PhysicsTrigger, ReenabledColliderEntersAgain)
{
    SetUpZone();
    Walk(*m_Runner, {0, 0, 0.1f}, 25);
    auto& zone = *m_Zone->GetComponent<Collider>();
    zone.SetEnabled(false);
    m_World.Step(Step);
    m_Trace.clear();
    zone.SetEnabled(true);
    m_World.Step(Step);
    EXPECT_EQ(Count("Zone enter Runner"), 1);
    EXPECT_EQ(Count("Runner enter Zone"), 1);
}

TEST_F(PhysicsTrigger, TwoStaticCollidersNeverReport)
{
    struct Case
    {
        bool FirstTrigger;
        bool SecondTrigger;
    };
    for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}})
    {
        m_Trace.clear();
        m_World.UnloadScene();
        Listen(Box("A", {0, 0, 0}, {2, 2, 2}, c.FirstTrigger));
        Listen(Box("B", {0.5f, 0, 0}, {2, 2, 2}, c.SecondTrigger));
        Steps(5);
        EXPECT_TRUE(m_Trace.empty()) << c.FirstTrigger << c.SecondTrigger;
    }
}

TEST_F(PhysicsTrigger, TriggerOnAChildOfAKinematicBodyReportsForThatBody)
{
    // A defender-like body: kinematic, a solid capsule on its root and a slide zone on a child.
    GameObject& defender = Runner("Defender", {0, 0, 0});
    GameObject& slideZone = m_World.CreateGameObject("SlideZone", &defender.GetTransform());
    slideZone.GetTransform().SetLocalPosition({0, 1, 1}); // overlapping the defender's own capsule
    slideZone.AddComponent<BoxCollider>().SetSize({2, 2, 2});
    slideZone.GetComponent<BoxCollider>()->SetIsTrigger(true);
    GameObject& player = Runner("Player", {0, 0, 6});
    Listen(defender);
    Listen(slideZone);
    Listen(player);

    Steps(3);
    EXPECT_TRUE(m_Trace.empty()) << "a body's own colliders never meet: " << m_Trace.front();
    Walk(player, {0, 0, -0.1f}, 45); // into the zone in front of the defender, not yet at his body
    EXPECT_EQ(Count("SlideZone enter Player"), 1);
    EXPECT_EQ(Count("Defender enter Player"), 1);
    EXPECT_EQ(Count("Player enter SlideZone"), 1);
    EXPECT_GT(Count("Defender stay Player"), 0);

    // The defender moves, carrying its zone away from the player.
    m_Trace.clear();
    Walk(defender, {0.2f, 0, 0}, 15);
    EXPECT_EQ(Count("SlideZone exit Player"), 1);
    EXPECT_EQ(Count("Defender exit Player"), 1);
    EXPECT_EQ(Count("Player exit SlideZone"), 1);
}

TEST_F(PhysicsTrigger, AnimatedChildTriggerFollowsItsBone)
{
    // A trigger on a child moved by animation (not by physics) is where the child is.
    GameObject& keeper = Runner("Keeper", {0, 0, 0});
    keeper.GetComponent<Collider>()->SetEnabled(false);
    GameObject& hips = m_World.CreateGameObject("Hips", &keeper.GetTransform());
    hips.GetTransform().SetLocalPosition({0, 1, 0});
    auto& catchZone = hips.AddComponent<SphereCollider>();
    catchZone.SetRadius(0.5f);
    catchZone.SetIsTrigger(true);
    Box("Post", {3, 1, 0}, {0.2f, 2, 0.2f}, true);
    Listen(hips);
    Steps(3);
    EXPECT_EQ(Count("Hips enter Post"), 0);
    hips.GetTransform().SetLocalPosition({2.6f, 1, 0}); // the dive
    m_World.Step(Step);
    EXPECT_EQ(Count("Hips enter Post"), 1);
}

TEST_F(PhysicsTrigger, DestroyingObjectsInsideACallbackIsSafe)
{
    // Three zones catch one ball in the same step. The first to hear of it destroys itself, the
    // second destroys the ball; the third never hears of it, nor does the ball.
    Box("ZoneA", {0, 0, 0}, {1, 1, 1}, true);
    Box("ZoneB", {0.2f, 0, 0}, {1, 1, 1}, true);
    Box("ZoneC", {-0.2f, 0, 0}, {1, 1, 1}, true);
    for (const char* name : {"ZoneA", "ZoneB", "ZoneC"})
    {
        ContactLog& log = Listen(*m_World.Find(name));
        GameObject* self = m_World.Find(name);
        log.OnEnter = [this, self](Collider& other)
        {
            if (self->Name() == "ZoneA")
                m_World.DestroyImmediate(*self);
            else
                m_World.DestroyImmediate(other.GetGameObject());
        };
    }
    GameObject& ball = Ball("Ball", {0, 3, 0});
    Listen(ball);
    Steps(60);
    EXPECT_EQ(m_World.Find("Ball"), nullptr);
    EXPECT_EQ(m_Trace, (std::vector<std::string>{"ZoneA enter Ball", "ZoneB enter Ball"}));
    (void)ball;

    // The world goes on: a second ball falls through the zones that are left.
    m_Trace.clear();
    Listen(Ball("Second", {0, 3, 0}));
    Steps(60);
    EXPECT_FALSE(m_Trace.empty());
}

TEST_F(PhysicsTrigger, CallbackOrderIsTheSameOnEveryRun)
{
    // Several entries in one step, from colliders created in an order that their addresses in
    // memory need not follow.
    const auto run = [](std::vector<std::string>& trace)
    {
        World world;
        std::vector<GameObject*> zones;
        for (int i = 0; i < 5; ++i)
        {
            GameObject& zone = world.CreateGameObject("Zone" + std::to_string(i));
            zone.GetTransform().SetPosition({0.1f * static_cast<float>(i), 0, 0});
            auto& box = zone.AddComponent<BoxCollider>();
            box.SetSize({1, 1, 1});
            box.SetIsTrigger(true);
            zone.AddComponent<ContactLog>().Trace = &trace;
        }
        for (int i = 0; i < 4; ++i)
        {
            GameObject& ball = world.CreateGameObject("Ball" + std::to_string(i));
            ball.GetTransform().SetPosition(
                {0.05f * static_cast<float>(i), 2.0f + 0.01f * static_cast<float>(i), 0});
            ball.AddComponent<Rigidbody>();
            ball.AddComponent<SphereCollider>().SetRadius(0.1f);
            ball.AddComponent<ContactLog>().Trace = &trace;
        }
        for (int i = 0; i < 80; ++i)
            world.Step(0.02);
    };
    std::vector<std::string> first;
    std::vector<std::string> second;
    run(first);
    run(second);
    ASSERT_GT(first.size(), 40u);
    EXPECT_EQ(first, second);
}

TEST_F(PhysicsTrigger, SwitchingABodyKinematicInsideAZoneIsNoNewEntry)
{
    Listen(Box("Goal", {0, 0, 0}, {4, 4, 4}, true));
    GameObject& ball = Ball("Ball", {0, 0, 0});
    Rigidbody& body = *ball.GetComponent<Rigidbody>();
    body.SetUseGravity(false);
    m_World.Step(Step);
    ASSERT_EQ(m_Trace, (std::vector<std::string>{"Goal enter Ball"}));
    m_Trace.clear();
    for (const bool kinematic : {true, false, true, false})
    {
        body.SetIsKinematic(kinematic);
        m_World.Step(Step);
    }
    EXPECT_EQ(m_Trace, std::vector<std::string>(4, "Goal stay Ball"));
}
