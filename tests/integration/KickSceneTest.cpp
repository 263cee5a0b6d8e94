#include "GameRun.h"
#include "Harness.h"
#include "characters/CameraController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "game/LevelObject.h"
#include "kick/SoccerGoal.h"
#include "ui/UIManager.h"
#include <gtest/gtest.h>
#include <string>

namespace
{
using Stage = GameManager::GameStage;

/// Takes the level's goalkeeper away, for shots that only the aim decides.
void RemoveKeeper()
{
    engine::Transform* keeper =
        LevelManager::Instance()->CurrentLevelObject()->GetTransform().Find("Goalkeeper");
    if (keeper) engine::World::Current()->DestroyImmediate(keeper->GetGameObject());
}

/// The rectangle that the first level's goal mouth (inside the posts and under the bar) covers
/// wholly from the kicking camera, in screen fractions with the origin top-left. The camera stands
/// to the footballer's right and looks a little left, so the mouth shows slightly askew: the
/// bottom corners sit inside the top ones and the right side a little lower.
constexpr float MouthLeft = 0.132f;
constexpr float MouthRight = 0.855f;
constexpr float MouthTop = 0.240f;
constexpr float MouthBottom = 0.377f;

engine::ScriptedInputSource& Pointer()
{
    return static_cast<engine::ScriptedInputSource&>(*engine::Input::Source());
}

/// Taps the pitch and lets the footballer run into the kicking zone (level 1 has no defenders).
void RunToKicking(GameRun& run)
{
    run.Run(0.3);
    run.Tap(0.5f, 0.6f);
    for (int i = 0; i < 150 && GameManager::Instance()->Stage() != Stage::Kicking; ++i)
        run.Run(0.1);
    ASSERT_EQ(GameManager::Instance()->Stage(), Stage::Kicking);
}

/// A stroke from `from` to `to` (screen fractions, origin top-left), drawn in 0.3 seconds.
void Stroke(GameRun& run, glm::vec2 from, glm::vec2 to)
{
    const double now = run.Now();
    Pointer().Push(engine::TimelineEvent::PointerDown(now, from));
    Pointer().Push(engine::TimelineEvent::PointerMove(now + 0.3, to));
    Pointer().Push(engine::TimelineEvent::PointerUp(now + 0.35));
}

std::vector<nlohmann::json> Windows(GameRun& run, const std::string& name)
{
    std::vector<nlohmann::json> found;
    for (nlohmann::json& line : run.Lines("window"))
        if (line["name"] == name) found.push_back(std::move(line));
    return found;
}
} // namespace

TEST(KickSceneTest, TapRunIntoTheZoneAndDrawAStrokeIntoTheGoalMouthWinsTheLevel)
{
    GameRun run(ScratchFolder("kick-win"));
    RunToKicking(run);
    const auto stages = run.Lines("stage");
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_EQ(stages[1]["stage"], "Kicking");
    engine::GameObject* hint = UIManager::Instance()->TutorialStage2();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->ActiveSelf()) << "the second hint shows once the shot is on";

    // High into the far corner, away from the keeper.
    Stroke(run, {0.5f, 0.8f}, {0.72f, 0.2f});
    run.Run(0.1);
    EXPECT_FALSE(hint->ActiveSelf()) << "and goes on the first press";
    run.Run(3.0);

    const auto kicks = run.Lines("kick");
    ASSERT_EQ(kicks.size(), 1u);
    const auto results = run.Lines("goal_result");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]["win"], true);
    EXPECT_LT(results[0]["t"].get<double>() - kicks[0]["t"].get<double>(), 2.25);
    bool kickSound = false;
    for (const auto& sound : run.Lines("sound"))
        kickSound |=
            sound["frame"] == kicks[0]["frame"] && sound["clip"].get<std::string>().rfind("Kick_", 0) == 0;
    EXPECT_TRUE(kickSound) << "the kick set plays at the contact";

    run.Run(3.0);
    const auto win = Windows(run, "win");
    ASSERT_FALSE(win.empty());
    EXPECT_EQ(win[0]["open"], true);
    EXPECT_NEAR(win[0]["t"].get<double>() - results[0]["t"].get<double>(), 3.0, 0.01);
    EXPECT_TRUE(Windows(run, "lose").empty());
}

TEST(KickSceneTest, TheGoalMouthShowsInItsRectangleFromTheKickingCamera)
{
    GameRun run(ScratchFolder("kick-mouth"));
    RunToKicking(run);
    const engine::Camera* camera = GameManager::Instance()->CameraController()->Camera();
    const engine::Transform& goal =
        *LevelManager::Instance()->CurrentLevelObject()->GetTransform().Find("Goal");
    const float width = static_cast<float>(engine::Screen::Width());
    const float height = static_cast<float>(engine::Screen::Height());
    const struct
    {
        glm::vec3 Corner; ///< inner corner of the frame, in the goal's frame
        float X, Y;       ///< where it shows
    } corners[] = {{{-3.66f, 0.0f, 0.0f}, 0.132f, 0.377f},
                   {{3.66f, 0.0f, 0.0f}, 0.855f, 0.384f},
                   {{-3.66f, 2.44f, 0.0f}, 0.112f, 0.238f},
                   {{3.66f, 2.44f, 0.0f}, 0.875f, 0.240f}};
    for (const auto& c : corners)
    {
        const glm::vec3 screen = camera->WorldToScreenPoint(goal.TransformPoint(c.Corner));
        const float x = screen.x / width;
        const float y = 1.0f - screen.y / height;
        EXPECT_NEAR(x, c.X, 0.003f);
        EXPECT_NEAR(y, c.Y, 0.003f);
        // The rectangle the other tests aim into lies within the mouth.
        const bool left = c.Corner.x < 0.0f;
        const bool top = c.Corner.y > 0.0f;
        EXPECT_TRUE(left ? x <= MouthLeft + 1e-3f : x >= MouthRight - 1e-3f);
        EXPECT_TRUE(top ? y <= MouthTop + 1e-3f : y >= MouthBottom - 1e-3f);
    }
}

TEST(KickSceneTest, WithNoKeeperAStrokeEndingInsideTheGoalMouthScoresFromAnyStartBelowIt)
{
    const struct
    {
        const char* Name;
        glm::vec2 From, To;
    } cases[] = {
        {"from the ball to the top left", {0.26f, 0.6f}, {MouthLeft + 0.01f, MouthTop + 0.01f}},
        {"from the bottom edge to the top right", {0.5f, 0.99f}, {MouthRight - 0.01f, MouthTop + 0.01f}},
        {"from a bottom corner to the bottom left", {0.05f, 0.95f}, {MouthLeft + 0.01f, MouthBottom - 0.01f}},
        {"a short flick to the bottom right", {0.6f, 0.4f}, {MouthRight - 0.01f, MouthBottom - 0.01f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        GameRun run(ScratchFolder("kick-aim"));
        RunToKicking(run);
        RemoveKeeper();
        Stroke(run, c.From, c.To);
        run.Run(3.5);
        const auto results = run.Lines("goal_result");
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0]["win"], true);
    }
}

// A low shot along the ground from the ball resting at his feet: the kick is heard once, and the
// ground it was resting on adds no thud of its own right after.
TEST(KickSceneTest, OneKickSoundsOnce)
{
    GameRun run(ScratchFolder("kick-once"));
    RunToKicking(run);
    Stroke(run, {0.5f, 0.8f}, {0.56f, 0.78f});
    run.Run(3.0);
    const auto kicks = run.Lines("kick");
    ASSERT_EQ(kicks.size(), 1u);
    const double kicked = kicks[0]["t"].get<double>();
    int thuds = 0;
    for (const auto& sound : run.Lines("sound"))
    {
        const double t = sound["t"].get<double>();
        if (t >= kicked && t < kicked + 0.5 && sound["clip"].get<std::string>().rfind("Kick_", 0) == 0)
            ++thuds;
    }
    EXPECT_EQ(thuds, 1);
}

TEST(KickSceneTest, AShotOverTheBarIsLostWhenTheNoGoalTimeRunsOut)
{
    GameRun run(ScratchFolder("kick-miss"));
    RunToKicking(run);
    Stroke(run, {0.5f, 0.99f}, {0.5f, 0.03f});
    run.Run(7.0);
    const auto kicks = run.Lines("kick");
    const auto results = run.Lines("goal_result");
    ASSERT_EQ(kicks.size(), 1u);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]["win"], false);
    EXPECT_NEAR(results[0]["t"].get<double>() - kicks[0]["t"].get<double>(), 2.25, 0.01);
    const auto lose = Windows(run, "lose");
    ASSERT_FALSE(lose.empty());
    EXPECT_NEAR(lose[0]["t"].get<double>() - results[0]["t"].get<double>(), 3.0, 0.01);
    bool groan = false;
    for (const auto& sound : run.Lines("sound"))
        groan |= sound["frame"] == results[0]["frame"] && sound["clip"] == "Groan";
    EXPECT_TRUE(groan) << "the lose set plays with the result";
}
