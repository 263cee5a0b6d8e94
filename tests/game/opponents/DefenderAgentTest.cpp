/*
 * Spawns defenders from the shipped prefab with chosen switches and checks how they patrol, face,
 * slide at and fell the footballer. A defender's trigger zones notice him, and the game stage then
 * decides whether it patrols or runs and whether touching its body counts as a loss. Sliding and
 * turning are expected in the other tested stages too. Tests that loop over cases restart the
 * level for each one, so that every case begins with a new footballer and no earlier defender.
 */
#include "opponents/DefenderAgent.h"
#include "characters/CharacterLocomotion.h"
#include "characters/NpcCharacter.h"
#include "core/ColliderDelegator.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/opponents/OpponentWorld.h"
#include "opponents/ObstacleTrigger.h"
#include <algorithm>
#include <cmath>

using namespace opponenttest;

namespace
{
/// Defenders face the footballer, who runs towards +z.
constexpr float FacingTheFootballer = 180.0f;

// Adds shortcuts for spawning a defender and reading its animation and heading to the shared
// opponent world.
class DefenderAgentTest : public OpponentWorld
{
protected:
    // The switches are JSON values for the DefenderAgent component's fields, such as m_DoSlide,
    // and an empty object leaves the prefab as it is. The reference belongs to the world and is no
    // longer valid once the level is restarted.
    DefenderAgent& SpawnDefender(glm::vec3 position, nlohmann::json switches = nlohmann::json::object())
    {
        DefenderAgent& defender = Spawn<DefenderAgent>("Prefabs/Defender", "DefenderAgent", position,
                                                       FacingTheFootballer, switches);
        Run(Frame); // start hook: body trigger built, root capsule gone at frame end
        return defender;
    }
    static AnimatorMonitor& Monitor(DefenderAgent& defender)
    {
        return *defender.Character()->AnimatorMonitor();
    }
    static glm::vec3 Forward(const DefenderAgent& defender) { return defender.GetTransform().Forward(); }
};

/// Counts the losses the stage machine records while it lives.
struct Losses
{
    explicit Losses(GameManager& game) : Game(game) { Game.OnStageChanged().Add(Listener()); }
    ~Losses() { Game.OnStageChanged().Remove(Listener()); }
    // Builds an equal delegate each time, so the destructor removes exactly what the constructor
    // added.
    engine::Delegate<void(Stage)> Listener() { return {this, &Losses::OnStage}; }
    // A change to Waiting is what counts as a loss, and the comparison adds 1 or 0.
    void OnStage(Stage stage) { Count += stage == Stage::Waiting; }
    GameManager& Game;
    int Count = 0;
};

// Compares directions on the ground plane only. A dot product above 0.99999 allows about a quarter
// of a degree. The point must not lie straight above or below the defender, as the flattened
// offset would then have no length to normalize.
void ExpectFacing(const DefenderAgent& defender, glm::vec3 point)
{
    const glm::vec3 to = point - defender.GetTransform().Position();
    const glm::vec3 expected = glm::normalize(glm::vec3(to.x, 0, to.z));
    EXPECT_GT(glm::dot(defender.GetTransform().Forward(), expected), 0.99999f)
        << defender.GetTransform().Forward().x << ", " << defender.GetTransform().Forward().z;
}
} // namespace

TEST_F(DefenderAgentTest, TheBodyColliderMovesOntoTheHipsAsTheObstacleTrigger)
{
    DefenderAgent& defender = SpawnDefender({4, 0, 20});
    EXPECT_EQ(defender.GetComponent<engine::CapsuleCollider>(), nullptr);
    engine::Transform& hips = *Monitor(defender).Animator()->GetBoneTransform(engine::HumanBodyBones::Hips);
    const auto* trigger = hips.GetGameObject().GetComponent<engine::CapsuleCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->IsTrigger());
    // The trigger on the hips keeps the size of the body capsule that was taken off the root.
    EXPECT_FLOAT_EQ(trigger->Height(), 1.8f);
    EXPECT_FLOAT_EQ(trigger->Radius(), 0.3f);
    EXPECT_EQ(defender.Obstacle(), hips.GetGameObject().GetComponent<ObstacleTrigger>());
}

TEST_F(DefenderAgentTest, PatrolsSidewaysWhileDribblingOnlyWithAPositiveOffset)
{
    const struct
    {
        float Offset;
        int Sign;
        // Least distance to be covered on each side of the start, in units; zero means that the
        // defender must not move at all.
        float Reach;
    } cases[] = {{0.0f, 0, 0.0f}, {-1.0f, 0, 0.0f}, {3.0f, 1, 2.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Offset);
        Game().RestartLevel();
        Game().SetStage(Stage::Dribbling);
        Run(Frame);
        // Well off the footballer's path.
        const glm::vec3 start{6, 0, 25};
        DefenderAgent& defender = SpawnDefender(start, {{"m_MovementOffset", c.Offset}});
        EXPECT_EQ(defender.HorizontalSign(), c.Sign);
        // Distance covered in 0.02 seconds at full speed. The upper limit below grants two of
        // these as overshoot before the defender turns back.
        const float step = defender.Character()->Locomotion()->Speed() * 0.02f;
        float low = 0.0f, high = 0.0f;
        for (int frame = 0; frame < 480; ++frame)
        {
            Run(Frame);
            const glm::vec3 now = defender.GetTransform().Position();
            low = std::min(low, now.x - start.x);
            high = std::max(high, now.x - start.x);
            // Compared exactly, because a patrol must not drift towards or away from the
            // footballer at all.
            ASSERT_EQ(now.z, start.z);
        }
        if (c.Reach == 0.0f)
        {
            EXPECT_EQ(low, 0.0f);
            EXPECT_EQ(high, 0.0f);
        }
        else
        {
            // Both sides are checked, so a defender that walks off one way and does not come back
            // fails.
            EXPECT_GT(-low, c.Reach);
            EXPECT_GT(high, c.Reach);
            EXPECT_LE(std::max(-low, high), c.Reach + 2.0f * step + 1e-4f);
        }
    }
}

TEST_F(DefenderAgentTest, TheSlideTurnsAtOnceToAPointJustAheadOfTheFootballer)
{
    PlaceFootballer({0, 0, 10});
    DefenderAgent& defender = SpawnDefender({1, 0, 12.5f}, {{"m_DoSlide", true}});
    // Leaves the loop in the very frame in which the slide begins, so the heading is read before
    // later frames could correct it.
    for (int frame = 0; frame < 10 && !defender.Slided(); ++frame)
        Run(Frame);
    ASSERT_TRUE(defender.Slided());
    // Within the frame of the slide's start, before any physics step could have turned it.
    ExpectFacing(defender, {0, 0, 11});
    // The locomotion keeps its own yaw, which must agree with the transform. From (1, 12.5) to (0,
    // 11) the offset is (-1, -1.5), about 34 degrees off straight back. DeltaAngle keeps a full
    // turn between the two values from counting as a difference.
    EXPECT_NEAR(engine::math::DeltaAngle(defender.Character()->Locomotion()->Yaw(),
                                         engine::math::Yaw(glm::vec3(0, 0, 11) - glm::vec3(1, 0, 12.5f))),
                0.0f, 1e-3f);
    // During the slide the animation moves the defender, so root motion has to be on.
    EXPECT_TRUE(Monitor(defender).Animator()->ApplyRootMotion());
    EXPECT_EQ(Ability(Monitor(defender)), 4);
}

TEST_F(DefenderAgentTest, ItSlidesOnlyOnceWhenTheFootballerEntersTheSlideZoneTwice)
{
    DefenderAgent& defender = SpawnDefender({0, 0, 6}, {{"m_DoSlide", true}});
    PlaceFootballer({0.5f, 0, 4.5f});
    Run(0.1);
    ASSERT_TRUE(defender.Slided());
    const float yaw = defender.Character()->Locomotion()->Yaw();

    // Far behind the defender's zone, so that coming back is a new entry and not a continued stay.
    PlaceFootballer({0, 0, -6});
    Run(0.1);
    // Back into the zone where it now is, a metre to one side of the line it slides along.
    const engine::Transform& zone = defender.GetTransform().Find("SlideZone")->GetTransform();
    // The sideways metre matters: on the slide's own line a second aiming could give the same yaw
    // and go unnoticed.
    PlaceFootballer(zone.Position() + defender.GetTransform().Right() - glm::vec3(0, 1, 0));
    Run(0.1);
    EXPECT_EQ(defender.Character()->Locomotion()->Yaw(), yaw) << "not aimed again";
    EXPECT_EQ(Ability(Monitor(defender)), 4);
}

TEST_F(DefenderAgentTest, TouchingTheBodyFellsTheFootballerOnlyWhileDribblingAndTheDefenderRunsOnASecondLater)
{
    const struct
    {
        Stage During;
        int Losses;
    } cases[] = {{Stage::Dribbling, 1}, {Stage::Menu, 0}, {Stage::Kicking, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.During));
        // A fresh level: a new footballer, standing.
        Game().RestartLevel();
        Run(Frame);
        // Created after the restart and destroyed at the end of each case, so it counts the losses
        // of this case alone.
        const Losses losses(Game());

        DefenderAgent& defender = SpawnDefender({0, 0, 3}, {{"m_DoSlide", true}});
        // Set after the defender has had its first frame and before the footballer is moved, so
        // that the touch happens in the stage under test.
        Game().SetStage(c.During);
        // Into the slide zone and the body at the same time: it slides, and it is touched.
        PlaceFootballer({0, 0, 2.8f});
        // The touch comes almost at once, so 0.9 seconds end just before the one-second wait is
        // over and the 0.2 that follow pass it.
        Run(0.9);
        EXPECT_EQ(losses.Count, c.Losses);
        EXPECT_EQ(Ability(*Player().AnimatorMonitor()), c.Losses ? 3 : 0) << "the fall";
        EXPECT_TRUE(defender.Slided());
        EXPECT_EQ(Ability(Monitor(defender)), 4) << "still sliding";
        EXPECT_FALSE(defender.PlayerEnterObstacle());

        Run(0.2);
        EXPECT_TRUE(defender.PlayerEnterObstacle());
        EXPECT_EQ(Ability(Monitor(defender)), 0);
        // Root motion must be off again, or the animation and the run would both move the
        // defender.
        EXPECT_FALSE(Monitor(defender).Animator()->ApplyRootMotion());
        const glm::vec3 from = defender.GetTransform().Position();
        const glm::vec3 heading = Forward(defender);
        Run(0.5);
        const glm::vec3 moved = defender.GetTransform().Position() - from;
        const float speed = defender.Character()->Locomotion()->Speed();
        // Half a second at full speed gives half the speed in units, with 3 percent of the speed
        // as tolerance for step timing. The next check takes away the part along the heading and
        // expects nothing sideways to remain.
        EXPECT_NEAR(glm::dot(moved, heading), speed * 0.5f, speed * 0.03f)
            << "straight on, whatever the stage";
        EXPECT_NEAR(glm::length(moved - heading * glm::dot(moved, heading)), 0.0f, 1e-3f);
        EXPECT_EQ(losses.Count, c.Losses) << "one loss, however often it is touched";
    }
}

TEST_F(DefenderAgentTest, AFootballerRunningIntoTheBodyFallsAndAClearedLevelLeavesThePendingRunOnUndone)
{
    Game().SetStage(Stage::Dribbling);
    // A reference that turns empty when the defender is destroyed, which the check after the
    // restart relies on.
    engine::Ref<DefenderAgent> defender = &SpawnDefender({0, 0, 4});
    // Nothing solid stops him short of the body trigger on the hips.
    for (int frame = 0; frame < 180 && Ability(*Player().AnimatorMonitor()) != 3; ++frame)
        Run(Frame);
    ASSERT_EQ(Ability(*Player().AnimatorMonitor()), 3) << "he ran into it and fell";
    // The limit is 3.3, so he must have come close to the defender at z = 4 and not fallen
    // earlier, for instance on entering one of its larger zones.
    EXPECT_GT(Player().GetTransform().Position().z, 4.0f - 0.3f - 0.3f - 0.1f);
    EXPECT_EQ(Game().Stage(), Stage::Waiting);

    Game().RestartLevel();
    // Longer than the one-second wait, so a run-on that survived the restart would have come due
    // by now.
    Run(1.5);
    EXPECT_FALSE(defender) << "gone with the level, its wait with it";
    EXPECT_EQ(Game().Stage(), Stage::Menu);
    ASSERT_NE(LevelManager::Instance()->Player(), nullptr);
    EXPECT_EQ(Ability(*Player().AnimatorMonitor()), 0);
}

TEST_F(DefenderAgentTest, OutsideDribblingItNeitherPatrolsNorRunsButStillFacesTheFootballer)
{
    const struct
    {
        Stage During;
        bool Moves;
    } cases[] = {{Stage::Menu, false}, {Stage::Kicking, false}, {Stage::Dribbling, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.During));
        Game().RestartLevel();
        Game().SetStage(c.During);
        Run(Frame);
        // The footballer at the origin is well inside the run zone.
        const glm::vec3 start{3, 0, 6};
        // All three behaviours are switched on, so a defender that stands still is held back by
        // the stage and not by its settings.
        DefenderAgent& defender = SpawnDefender(
            start, {{"m_MovementOffset", 3}, {"m_RunToPlayer", true}, {"m_RotateToPlayer", true}});
        Run(0.5);
        // Noticing him does not depend on the stage. This also shows that the missing movement is
        // not due to an unseen footballer.
        EXPECT_NE(defender.RunTarget(), nullptr) << "the run zone saw him";
        const float moved = glm::distance(defender.GetTransform().Position(), start);
        if (c.Moves)
            EXPECT_GT(moved, 1.0f);
        else
        {
            // Exactly zero, as turning on the spot must not shift the position.
            EXPECT_EQ(moved, 0.0f);
            ExpectFacing(defender, Player().GetTransform().Position());
        }
    }
}
