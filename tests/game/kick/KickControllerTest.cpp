/*
 * Follows a kick from the drawn stroke to its result: the stroke starts the kick animation, the
 * animation's contact event launches the ball, and the controller then waits for a goal or for its
 * time limit before the game moves to the waiting stage. Some tests act through simulated touches
 * and frames, others raise the drawer's or the animation's event themselves to get exact input. A
 * log listens on the event bus and the UI manager and keeps kicks and results with their times, so
 * both counts and delays can be checked. A second fixture covers the hint with the scene created
 * in two orders.
 */
#include "kick/KickController.h"
#include "characters/AnimatorMonitor.h"
#include "core/Events.h"
#include "core/eventbus/EventHandler.h"
#include "engine/animation/Animator.h"
#include "engine/core/MathUtil.h"
#include "game/kick/KickFixture.h"
#include "kick/SoccerGoal.h"
#include "ui/UIManager.h"
#include <algorithm>
#include <string>
#include <vector>

namespace
{
using kicktest::Stage;

/// Hears the kick's bus events and the end-of-level windows.
struct KickLog
{
    // Kicks and KickTimes grow together, so equal positions belong to the same kick; Results and
    // ResultTimes pair up in the same way.
    std::vector<glm::vec3> Kicks;
    std::vector<double> KickTimes;
    std::vector<bool> Results;
    std::vector<double> ResultTimes;
    std::vector<bool> Windows;
    void OnKick(glm::vec3 impulse)
    {
        Kicks.push_back(impulse);
        KickTimes.push_back(engine::Time::Seconds());
    }
    void OnGoalResult(bool win)
    {
        Results.push_back(win);
        ResultTimes.push_back(engine::Time::Seconds());
    }
    void OnWindow(bool win) { Windows.push_back(win); }
};

/// The kick controller in the game's set-up, the footballer put just inside the kicking zone of
/// the first shipped level.
class KickControllerTest : public kicktest::KickFixture
{
protected:
    void SetUp() override
    {
        BuildScene();
        ASSERT_NE(m_Controller, nullptr);
        // Subscribed only after BuildScene, as the UI manager and the current level used below
        // come from the scene. The listeners hold the address of m_Log, so a test that wants an
        // empty log assigns to it and does not replace it.
        eventbus::EventHandler::Subscribe(Events::OnKick, &m_Log, &KickLog::OnKick);
        eventbus::EventHandler::Subscribe(Events::OnGoalResult, &m_Log, &KickLog::OnGoalResult);
        UIManager::Instance()->OnFinishWindowRequested().Add({&m_Log, &KickLog::OnWindow});
        m_Goal = m_Levels->CurrentLevelObject()->Goal();
        ASSERT_NE(m_Goal, nullptr);
    }
    void TearDown() override
    {
        eventbus::EventHandler::Unsubscribe(Events::OnKick, &m_Log, &KickLog::OnKick);
        eventbus::EventHandler::Unsubscribe(Events::OnGoalResult, &m_Log, &KickLog::OnGoalResult);
    }

    void EnterKicking(float x = 0.0f)
    {
        // Placed before the stage changes, because entering the kicking stage turns the player and
        // sets the ball and the camera from where he stands. Going through Dribbling makes the
        // second call a real change of stage even when a loop is already kicking.
        PlacePlayer({x, 0.0f, 21.0f});
        m_Game->SetStage(Stage::Dribbling);
        m_Game->SetStage(Stage::Kicking);
    }

    /// Draws a stroke towards the goal, lets the kick animation reach the ball and returns the kick's time.
    double DrawAndKick()
    {
        Press({0.5f, 0.8f});
        MoveTo({0.42f, 0.23f}, 20);
        Release();
        // Stops after 240 frames, so a kick that never comes fails the check below instead of
        // hanging the test.
        for (int i = 0; i < 240 && m_Log.Kicks.empty(); ++i)
            Frame();
        EXPECT_EQ(m_Log.Kicks.size(), 1u) << "the kick animation's contact event kicks the ball";
        // Without a kick the check above has already failed but the test goes on, and front() on
        // an empty list would be undefined.
        return m_Log.KickTimes.empty() ? Now() : m_Log.KickTimes.front();
    }

    int PlaysOf(std::initializer_list<const char*> clips) const
    {
        int count = 0;
        // Adds one for each play whose clip is among the given names, so two clips that can stand
        // for the same sound are counted together.
        for (const auto& play : m_Run.Audio().Plays())
            count += std::count(clips.begin(), clips.end(), play.Clip) > 0 ? 1 : 0;
        return count;
    }

    KickLog m_Log;
    SoccerGoal* m_Goal = nullptr;
};
} // namespace

TEST_F(KickControllerTest, EnteringKickingFacesTheGoalPutsTheBallAtHisFeetAndTheCameraBehindHim)
{
    for (const float x : {-3.0f, 0.0f, 2.5f})
    {
        SCOPED_TRACE(x);
        EnterKicking(x);
        const engine::Transform& player = m_Levels->Player()->GetTransform();
        const glm::vec3 toGoal = m_Goal->GetTransform().Position() - player.Position();
        const float yaw = engine::math::Yaw(toGoal);
        // Compared as a difference of angles, so headings just either side of a full turn still
        // count as close.
        EXPECT_NEAR(engine::math::DeltaAngle(player.EulerAngles().y, yaw), 0.0f, 0.01f);
        // The offset is in the player's own space, 1.5 ahead and 0.1 up, so it turns with him as
        // he faces the goal.
        EXPECT_LT(glm::distance(m_Levels->Ball()->GetTransform().Position(),
                                player.TransformPoint({0.0f, 0.1f, 1.5f})),
                  1e-4f);
        const engine::Transform& camera = m_Camera->GetTransform();
        EXPECT_LT(glm::distance(camera.Position(), player.TransformPoint({0.75f, 2.0f, -3.0f})), 1e-4f);
        const glm::quat expected = engine::math::Euler(20.0f, yaw, 0.0f);
        EXPECT_GT(std::abs(glm::dot(camera.Rotation(), expected)), 0.99999f);
        EXPECT_EQ(m_Camera->Target(), nullptr) << "the camera stays where the kick put it";
        EXPECT_TRUE(m_Drawer->IsEnabled());

        // The whole goal mouth is in view.
        const engine::Camera& view = *m_Camera->Camera();
        // The corners are in the space of the goal's parent: a mouth 7.32 wide and 2.44 high. Each
        // must project inside the view of 540 by 960.
        for (const glm::vec3 corner : {glm::vec3(-3.66f, 0.0f, 0.0f), glm::vec3(3.66f, 0.0f, 0.0f),
                                       glm::vec3(-3.66f, 2.44f, 0.0f), glm::vec3(3.66f, 2.44f, 0.0f)})
        {
            const glm::vec3 screen =
                view.WorldToScreenPoint(m_Goal->GetTransform().Parent()->TransformPoint(corner));
            EXPECT_GT(screen.x, 0.0f);
            EXPECT_LT(screen.x, 540.0f);
            EXPECT_GT(screen.y, 0.0f);
            EXPECT_LT(screen.y, 960.0f);
        }
    }
}

TEST_F(KickControllerTest, TheDrawerIsEnabledOnlyWhileKicking)
{
    EXPECT_FALSE(m_Drawer->IsEnabled()) << "authored in the scene, off until the shot";
    // The steps run on from one another, so the second Kicking entry also proves that the drawer
    // comes back on after having been switched off.
    const struct
    {
        Stage To;
        bool Enabled;
    } cases[] = {{Stage::Dribbling, false},
                 {Stage::Kicking, true},
                 {Stage::Waiting, false},
                 {Stage::Kicking, true},
                 {Stage::Menu, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.To));
        m_Game->SetStage(c.To);
        EXPECT_EQ(m_Drawer->IsEnabled(), c.Enabled);
    }
}

TEST_F(KickControllerTest, TheImpulseAimsThroughTheStrokesEndAndRisesWithIt)
{
    EnterKicking();
    const glm::vec3 c = m_Camera->GetTransform().Position();
    // The camera looks down at an angle, so its forward is flattened and made unit length again.
    // The right vector is its quarter turn: ahead (0, 0, 1) gives right (1, 0, 0).
    const glm::vec3 ahead = glm::normalize(
        glm::vec3(m_Camera->GetTransform().Forward().x, 0.0f, m_Camera->GetTransform().Forward().z));
    const glm::vec3 right(ahead.z, 0.0f, -ahead.x);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    // At camera height, so the direction from the camera to a stroke ending here has no vertical
    // part and the full 15 goes into the horizontal.
    const glm::vec3 level = c + ahead * 5.0f;
    // The horizontal part is 15 times the unit direction from the camera to the last point, with
    // its y dropped; the vertical part is twice the rise from first to last point, whatever lies
    // between. The single point is 5 ahead, 2 right and 1 up, a length of about 5.48, so it gives
    // about 13.7 ahead and 5.5 to the right, and no rise.
    const struct
    {
        const char* Name;
        std::vector<glm::vec3> Path;
        glm::vec3 Horizontal; ///< expected x and z of the impulse (y unused)
        float Vertical;
    } cases[] = {
        {"level, straight ahead",
         {level - right, level + up * 0.5f - right * 0.5f, level},
         ahead * 15.0f,
         0.0f},
        {"rises one unit", {level - up - right, level}, ahead * 15.0f, 2.0f},
        {"falls one unit", {level + up + right, level}, ahead * 15.0f, -2.0f},
        {"one point",
         {level + right * 2.0f + up},
         glm::normalize(level + right * 2.0f + up - c) * 15.0f,
         0.0f},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.Name);
        m_Log = {};
        // The expected impulses use the camera position read before the loop, so setting the stage
        // again must leave the camera in the same place.
        m_Game->SetStage(Stage::Kicking);
        // Handing over the path directly skips the touch input, so the controller gets exactly
        // these points.
        m_Drawer->OnDrawCompleted().Invoke(k.Path);
        EXPECT_FALSE(m_Drawer->IsEnabled()) << "one stroke per kick";
        EXPECT_EQ(m_Controller->Path(), k.Path);
        // Raised in place of the running animation. No frame passes before the checks, so the ball
        // is launched within this call.
        eventbus::EventHandler::Execute(Events::OnAnimatorKickStart);

        ASSERT_EQ(m_Log.Kicks.size(), 1u);
        const glm::vec3 impulse = m_Log.Kicks[0];
        EXPECT_NEAR(impulse.x, k.Horizontal.x, 1e-4f);
        EXPECT_NEAR(impulse.z, k.Horizontal.z, 1e-4f);
        EXPECT_NEAR(impulse.y, k.Vertical, 1e-4f);
        EXPECT_EQ(m_Levels->Ball()->Force(), impulse) << "the bus carries exactly what the ball got";
        EXPECT_FALSE(m_Levels->Ball()->Body()->IsKinematic()) << "the ball flies free";
        EXPECT_TRUE(m_Controller->IsWaitingForResult());
    }
    // One sound for each of the four cases, whichever of the two clips was played.
    EXPECT_EQ(PlaysOf({"Kick_1", "Kick_2"}), 4);
}

TEST_F(KickControllerTest, NoGoalWithinTheDelayLosesOnceWithTheLoseSounds)
{
    EnterKicking();
    const double kick = DrawAndKick();
    m_Goal->SetEnabled(false); // this shot must not go in
    // The limit is 2.25 seconds after the kick: nothing may be reported by 2.2, and the extra 0.1
    // below takes the clock past it.
    while (Now() < kick + 2.2)
        Frame();
    EXPECT_TRUE(m_Log.Results.empty());
    EXPECT_EQ(m_Game->Stage(), Stage::Kicking);
    Advance(0.1);
    ASSERT_EQ(m_Log.Results, std::vector<bool>{false});
    // The wait can only end on a frame, so the result may come up to about a frame late.
    EXPECT_NEAR(m_Log.ResultTimes[0] - kick, 2.25, 1.5 * kicktest::FrameTime);
    EXPECT_EQ(m_Game->Stage(), Stage::Waiting);
    EXPECT_FALSE(m_Controller->IsWaitingForResult());
    EXPECT_EQ(PlaysOf({"Groan"}), 1);
    EXPECT_EQ(PlaysOf({"Cheer"}), 0);
    // Long enough for the window to be requested, and for a second result to show if there were
    // one.
    Advance(3.0);
    EXPECT_EQ(m_Log.Windows, std::vector<bool>{false}) << "the level is lost";
    EXPECT_EQ(m_Log.Results.size(), 1u);
}

TEST_F(KickControllerTest, AGoalStopsTheNoGoalWaitAndNoSecondResultFollows)
{
    EnterKicking();
    const double kick = DrawAndKick();
    m_Goal->SetEnabled(false); // the goal is reported by hand, at a known time
    Advance(1.0);
    eventbus::EventHandler::Execute(Events::OnGoalResult, true);
    // Checked with no frame in between, so the result is handled within the event call.
    EXPECT_EQ(m_Game->Stage(), Stage::Waiting);
    EXPECT_FALSE(m_Controller->IsWaitingForResult());
    EXPECT_FALSE(m_Drawer->IsEnabled());
    // Well past the 2.25 second limit, so a wait that was still running would have added a loss by
    // now.
    while (Now() < kick + 3.5)
        Frame();
    EXPECT_EQ(m_Log.Results, std::vector<bool>{true});
    EXPECT_EQ(PlaysOf({"Cheer"}), 1);
    EXPECT_EQ(PlaysOf({"Groan"}), 0);
    Advance(1.0);
    EXPECT_EQ(m_Log.Windows, std::vector<bool>{true});
}

TEST_F(KickControllerTest, TheKickAnimationDrivesTheShotAndItsEndResetsThePose)
{
    EnterKicking(1.5f);
    const AnimatorMonitor* monitor = m_Levels->Player()->AnimatorMonitor();
    ASSERT_NE(monitor, nullptr);
    const engine::Animator& animator = *monitor->Animator();
    Press({0.5f, 0.8f});
    MoveTo({0.42f, 0.23f}, 20);
    Release();
    // Looks at the pose part-way through the animation, while root motion and the kicking flag are
    // still on.
    Frames(24);
    EXPECT_TRUE(animator.ApplyRootMotion());
    EXPECT_TRUE(animator.GetBool("IsKicking"));
    m_Goal->SetEnabled(false);
    Advance(1.5); // past the animation's closing event
    EXPECT_EQ(m_Log.Kicks.size(), 1u);
    EXPECT_FALSE(animator.ApplyRootMotion());
    EXPECT_FALSE(animator.GetBool("IsKicking"));
    const engine::Transform& player = m_Levels->Player()->GetTransform();
    // Worked out from where he stands after the animation, since root motion may have moved him.
    const float yaw = engine::math::Yaw(m_Goal->GetTransform().Position() - player.Position());
    EXPECT_NEAR(engine::math::DeltaAngle(player.EulerAngles().y, yaw), 0.0f, 0.01f);
}

TEST_F(KickControllerTest, AResultOutsideKickingOnlyResetsThePose)
{
    // Every stage used here gets both a win and a loss. Kicking is left out because there a result
    // does change the stage.
    for (const Stage stage : {Stage::Menu, Stage::Dribbling, Stage::Waiting})
    {
        SCOPED_TRACE(static_cast<int>(stage));
        m_Game->SetStage(stage);
        eventbus::EventHandler::Execute(Events::OnGoalResult, true);
        eventbus::EventHandler::Execute(Events::OnGoalResult, false);
        EXPECT_EQ(m_Game->Stage(), stage);
    }
    // Windows come some time after a result, so the log is checked only once that time has passed.
    Advance(3.5);
    EXPECT_TRUE(m_Log.Windows.empty());
    EXPECT_EQ(PlaysOf({"Cheer", "Groan"}), 0);
}

namespace
{
/// The second hint, with the kick object created before the managers (true) or after them (false).
class KickHintTest : public kicktest::KickFixture, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        kicktest::SceneOptions options;
        // The same test runs with both creation orders, so the hint may not depend on which object
        // was there first to hear the stage change.
        options.KickFirst = GetParam();
        BuildScene(options);
        ASSERT_NE(m_Hint, nullptr);
    }
};
} // namespace

TEST_P(KickHintTest, TheSecondHintShowsOnEnteringKickingAndHidesOnTheFirstPress)
{
    EXPECT_FALSE(m_Hint->ActiveSelf());
    m_Game->SetStage(Stage::Dribbling);
    EXPECT_FALSE(m_Hint->ActiveSelf());
    PlacePlayer({0.0f, 0.0f, 21.0f});
    m_Game->SetStage(Stage::Kicking);
    EXPECT_TRUE(m_Hint->ActiveSelf()) << "the UI's reset for the stage runs before the kick shows it";
    // Without a press the hint has to stay up, not just show for the frame of the change.
    Frames(10);
    EXPECT_TRUE(m_Hint->ActiveSelf());
    Press({0.5f, 0.8f});
    Frames(2);
    EXPECT_FALSE(m_Hint->ActiveSelf());
}

// Bool() supplies false and true. The function names the two runs in the test report, where they
// would otherwise carry only an index; such names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(CreationOrder, KickHintTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("KickBeforeManagers")
                                               : std::string("KickAfterManagers");
                         });
