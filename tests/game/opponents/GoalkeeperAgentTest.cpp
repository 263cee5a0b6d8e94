/*
 * Puts the shipped goalkeeper on a bare pitch and checks its catch trigger, its sideways patrol,
 * its dive on a kick, its finishing animation and the catch itself. Each keeper is spawned through
 * one fixture method that also runs a frame, because the start spot and the trigger exist only
 * after the start hook. From there the tests steer it through the game stage and through events
 * executed on the bus, and read the outcome from its transform, bones and animator integers. Tests
 * that spawn keepers in a loop destroy each one before the next, so that one keeper at a time
 * answers the events.
 */
#include "opponents/GoalkeeperAgent.h"
#include "characters/CharacterLocomotion.h"
#include "characters/NpcCharacter.h"
#include "core/Events.h"
#include "core/eventbus/EventHandler.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/opponents/OpponentWorld.h"
#include "kick/Ball.h"
#include "opponents/GoalkeeperCatchTrigger.h"
#include <algorithm>
#include <cmath>

using namespace opponenttest;

namespace
{
/// The goal line of the first level; the keeper faces the footballer, so its right is world -x.
constexpr glm::vec3 GoalLine{0.0f, 0.0f, 33.1f};
// Half a turn about y maps local +x to world -x, so a first patrol step to the keeper's right
// shows up as a negative x.
constexpr float FacingTheFootballer = 180.0f;

class GoalkeeperAgentTest : public OpponentWorld
{
protected:
    // The fields are merged into the agent's component over the prefab, so a test overrides just
    // the values it names, such as m_MovementOffset.
    GoalkeeperAgent& SpawnKeeper(nlohmann::json fields = nlohmann::json::object())
    {
        GoalkeeperAgent& keeper = Spawn<GoalkeeperAgent>("Prefabs/Goalkeeper", "GoalkeeperAgent", GoalLine,
                                                         FacingTheFootballer, fields);
        Run(Frame); // start hook: start spot taken, catch trigger built, root capsule gone at frame end
        return keeper;
    }
    static AnimatorMonitor& Monitor(GoalkeeperAgent& keeper)
    {
        return *keeper.Character()->AnimatorMonitor();
    }
    static engine::Transform& Bone(GoalkeeperAgent& keeper, engine::HumanBodyBones bone)
    {
        return *Monitor(keeper).Animator()->GetBoneTransform(bone);
    }
    // Signed world x distance from the start spot. It needs the start hook to have run, and
    // negative values lie to the keeper's right.
    static float Dx(GoalkeeperAgent& keeper)
    {
        return keeper.GetTransform().Position().x - keeper.StartPosition().x;
    }
};

/// Counts the bus event "OnGoalResult" while it lives.
struct GoalResults
{
    GoalResults()
    {
        // The bus is given this object's address, so the destructor must withdraw the same object
        // and method before the counter leaves its scope.
        eventbus::EventHandler::Subscribe(Events::OnGoalResult, this, &GoalResults::OnGoalResult);
    }
    ~GoalResults()
    {
        eventbus::EventHandler::Unsubscribe(Events::OnGoalResult, this, &GoalResults::OnGoalResult);
    }
    // The argument is ignored on purpose: a goal and a miss both count as a result.
    void OnGoalResult(bool) { ++Count; }
    int Count = 0;
};
} // namespace

TEST_F(GoalkeeperAgentTest, TheBodyColliderMovesOntoTheHipsAsTheCatchTrigger)
{
    GoalkeeperAgent& keeper = SpawnKeeper();
    EXPECT_EQ(keeper.GetComponent<engine::CapsuleCollider>(), nullptr);
    engine::Transform& hips = Bone(keeper, engine::HumanBodyBones::Hips);
    const auto* trigger = hips.GetGameObject().GetComponent<engine::CapsuleCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->IsTrigger());
    EXPECT_FLOAT_EQ(trigger->Height(), 1.8f);
    EXPECT_FLOAT_EQ(trigger->Radius(), 0.35f);
    const auto* catcher = hips.GetGameObject().GetComponent<GoalkeeperCatchTrigger>();
    ASSERT_NE(catcher, nullptr);
    EXPECT_EQ(catcher->Character(), keeper.Character());
}

TEST_F(GoalkeeperAgentTest, StandsStillUntilTheKickingStage)
{
    GoalkeeperAgent& keeper = SpawnKeeper();
    for (const Stage stage : {Stage::Menu, Stage::Dribbling})
    {
        Game().SetStage(stage);
        Run(2.0);
        EXPECT_EQ(keeper.GetTransform().Position(), GoalLine) << static_cast<int>(stage);
        EXPECT_EQ(keeper.Horizontal(), 0.0f);
    }
}

TEST_F(GoalkeeperAgentTest, InKickingItSwaysAlongItsRightAxisAndTurnsBackBeyondTheOffset)
{
    const struct
    {
        float Offset;
        float Reach; ///< how far it gets either side before turning back
    } cases[] = {
        {3.0f, 2.0f}, // the point one unit ahead may lie 3 away: about 2 either side
        {0.5f, 0.0f}, // that point is too far already at the start: it shuffles on the spot
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Offset);
        GoalkeeperAgent& keeper = SpawnKeeper({{"m_MovementOffset", c.Offset}});
        // The distance walked in 0.02 s, used below as the unit of tolerance for overshooting the
        // turning point.
        const float step = keeper.Character()->Locomotion()->Speed() * 0.02f;
        Game().SetStage(Stage::Kicking);
        float first = 0.0f, low = 0.0f, high = 0.0f;
        // 600 frames of 1/120 s make five seconds, and the extremes are gathered over all of them.
        for (int frame = 0; frame < 600; ++frame)
        {
            Run(Frame);
            const float dx = Dx(keeper);
            // Keeps only the first displacement that is not zero, which gives the direction the
            // patrol sets out in.
            if (first == 0.0f && dx != 0.0f) first = dx;
            low = std::min(low, dx);
            high = std::max(high, dx);
            ASSERT_NEAR(keeper.GetTransform().Position().z, GoalLine.z, 1e-4f) << "only sideways";
        }
        EXPECT_NE(first, 0.0f) << "it does move";
        // It turns back once strictly beyond the reach; the input lags the turn by up to a step.
        EXPECT_LE(std::max(-low, high), c.Reach + 2.0f * step + 1e-4f);
        // With an offset of 0.5 the keeper only shuffles, so direction and reach on both sides are
        // checked for the wide case alone.
        if (c.Reach > 0.0f)
        {
            EXPECT_LT(first, 0.0f) << "its right is world -x";
            EXPECT_GT(-low, c.Reach);
            EXPECT_GT(high, c.Reach);
        }
        m_World.DestroyImmediate(keeper.GetGameObject());
        // The stage goes back before the next spawn, because SpawnKeeper runs a frame and in the
        // kicking stage that frame could already belong to the patrol.
        Game().SetStage(Stage::Menu);
    }
}

TEST_F(GoalkeeperAgentTest, EveryKickDivesToTheSideItStandsOnAgainstItsStartX)
{
    GoalkeeperAgent& keeper = SpawnKeeper();
    AnimatorMonitor& monitor = Monitor(keeper);
    // One keeper kicked again and again: each dive reads the keeper's place at that moment.
    const struct
    {
        float Dx;
        // Expected dive side: 1 at or below the start x, 0 above it. The 0.0 row settles the tie
        // as 1, and the -0.01 row shows that a tiny shift already counts.
        int Data;
    } kicks[] = {{-1.0f, 1}, {0.0f, 1}, {0.5f, 0}, {-0.01f, 1}, {2.0f, 0}};
    for (const auto& kick : kicks)
    {
        SCOPED_TRACE(kick.Dx);
        // The place is set from GoalLine each time, which also undoes whatever the previous dive's
        // root motion did during the 0.2 s run.
        keeper.GetTransform().SetPosition(GoalLine + glm::vec3(kick.Dx, 0, 0));
        eventbus::EventHandler::Execute(Events::OnKick, glm::vec3(1, 2, 15));
        // No frame runs between the event and these checks, so the dive has to be set up inside
        // the event call itself.
        EXPECT_TRUE(keeper.Jumped());
        EXPECT_TRUE(monitor.Animator()->ApplyRootMotion());
        EXPECT_EQ(Ability(monitor), 1);
        EXPECT_EQ(AbilityData(monitor), kick.Data);
        Run(0.2);
    }
    Game().SetStage(Stage::Kicking);
    keeper.GetTransform().SetPosition(GoalLine);
    // With root motion off the dive clip no longer carries the keeper, so a change of position in
    // the next half second could only come from the patrol.
    monitor.Animator()->SetApplyRootMotion(false);
    Run(0.5);
    EXPECT_EQ(keeper.GetTransform().Position(), GoalLine) << "a keeper that dived patrols no more";
}

TEST_F(GoalkeeperAgentTest, TheFinishAnimationSaysWhichSideWon)
{
    const struct
    {
        bool Goal;
        int Data;
    } results[] = {{true, 1}, {false, 0}};
    for (const auto& result : results)
    {
        SCOPED_TRACE(result.Goal);
        GoalkeeperAgent& keeper = SpawnKeeper();
        AnimatorMonitor& monitor = Monitor(keeper);
        // The kick comes first because it turns root motion on; only then does finding it off
        // after the result prove anything.
        eventbus::EventHandler::Execute(Events::OnKick, glm::vec3(0, 2, 15));
        eventbus::EventHandler::Execute(Events::OnGoalResult, result.Goal);
        EXPECT_FALSE(monitor.Animator()->ApplyRootMotion());
        EXPECT_EQ(Ability(monitor), 2);
        EXPECT_EQ(AbilityData(monitor), result.Data);
        m_World.DestroyImmediate(keeper.GetGameObject());
    }
}

TEST_F(GoalkeeperAgentTest, ABallShotAtTheHipsSticksToTheRightHandAndNoResultIsRaised)
{
    GoalkeeperAgent& keeper = SpawnKeeper();
    Ball& ball = *LevelManager::Instance()->Ball();
    GoalResults results;
    Game().SetStage(Stage::Kicking);
    const glm::vec3 hips = Bone(keeper, engine::HumanBodyBones::Hips).Position();
    // Straight at the keeper on the line: without the catch this is a goal.
    ball.GetTransform().SetPosition(hips - glm::vec3(0, 0, 2));
    ball.SetRigidbodyActive(true);
    Run(Frame);
    ball.AddForce({0, 0.5f, 10}, engine::ForceMode::Impulse);
    // The ball is pushed directly instead of being kicked by the footballer, so the event that
    // starts the dive is raised by hand.
    eventbus::EventHandler::Execute(Events::OnKick, glm::vec3(0, 0.5f, 10));

    engine::Transform& hand = Bone(keeper, engine::HumanBodyBones::RightHand);
    // At most 60 frames, half a second, and the loop ends on the frame in which the ball becomes a
    // child of the hand.
    for (int frame = 0; frame < 60 && ball.GetTransform().Parent() != &hand; ++frame)
        Run(Frame);
    ASSERT_EQ(ball.GetTransform().Parent(), &hand) << "caught within half a second";
    // A kinematic body without an enabled collider leaves the ball's motion to its parent, the
    // hand.
    EXPECT_TRUE(ball.Body()->IsKinematic());
    EXPECT_FALSE(ball.MainCollider()->IsEnabled());
    const glm::vec3 caughtAt = hand.Position();
    EXPECT_LT(glm::distance(ball.GetTransform().Position(), caughtAt), 1e-4f);

    Run(1.5);
    // The hand must have travelled first, otherwise finding the ball still on it would not show
    // that it follows.
    EXPECT_GT(glm::distance(hand.Position(), caughtAt), 1.0f) << "the dive carries the hand away";
    EXPECT_LT(glm::distance(ball.GetTransform().Position(), hand.Position()), 1e-4f);
    EXPECT_EQ(results.Count, 0);
}
