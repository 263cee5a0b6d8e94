#include "GameRun.h"
#include "Harness.h"
#include "characters/CameraController.h"
#include "characters/CharacterLocomotion.h"
#include "characters/CharacterLocomotionHandler.h"
#include "characters/PlayerCharacter.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using Stage = GameManager::GameStage;

CharacterLocomotion& Locomotion()
{
    return *LevelManager::Instance()->Player()->Locomotion();
}

/// Level 1 started by a tap, half a second into the run.
void StartRunning(GameRun& run)
{
    run.Run(0.5);
    run.Tap(0.5f, 0.6f);
    run.Run(0.4);
    ASSERT_EQ(GameManager::Instance()->Stage(), Stage::Dribbling);
}
} // namespace

// A drag across a fifth of the screen's width, spread over half a second: the same heading at any
// frame rate, and at the 120 frames a second the steering was tuned at it turns him as far as a
// frame's drag always did there (its axis reading × the turning speed over a 120th of a second).
// Moving the mouse with the button up before it steers nothing.
TEST(Steering, TheSameDragTurnsHimAsFarAtAnyFrameRate)
{
    for (const double fps : {30.0, 60.0, 120.0, 144.0})
    {
        SCOPED_TRACE(fps);
        GameRun run(ScratchFolder("steer-" + std::to_string(static_cast<int>(fps))), {},
                    GameRun::Services::Scripted, fps);
        StartRunning(run);
        const float start = Locomotion().Yaw();
        const double t = run.Now();
        engine::ScriptedInputSource& input = run.Input();
        input.Push(engine::TimelineEvent::PointerMove(t, {0.2f, 0.7f}));
        input.Push(engine::TimelineEvent::PointerMove(t + 0.3, {0.8f, 0.7f}));
        run.Run(0.35);
        EXPECT_EQ(Locomotion().Yaw(), start) << "hovering steers nothing";

        const double d = run.Now();
        input.Push(engine::TimelineEvent::PointerDown(d, {0.4f, 0.7f}));
        input.Push(engine::TimelineEvent::PointerMove(d + 0.5, {0.6f, 0.7f}));
        input.Push(engine::TimelineEvent::PointerUp(d + 0.6));
        run.Run(1.0);

        const float pixels = 0.2f * static_cast<float>(engine::Screen::Width());
        const float axis = pixels * (960.0f / static_cast<float>(engine::Screen::Height())) * 0.1f;
        const float expected = axis * Locomotion().RotationSpeed() * CharacterLocomotionHandler::DragTurnTime;
        ASSERT_GT(expected, 10.0f);
        EXPECT_NEAR(Locomotion().Yaw() - start, expected, 0.03f * expected);
    }
}

// Dragged hard left at once and then held left on the keys: his heading stops at the edge of the
// forward cone, the touchline keeps him on the pitch, and he still reaches the kicking zone well
// within 40 seconds.
TEST(Steering, AHardLeftTurnAtTheStartStillEndsTheLevel)
{
    GameRun run(ScratchFolder("steer-hard-left"));
    run.Play(std::filesystem::path(GOALRUSH_SOURCE_DIR) / "tests/fixtures/input/HardLeft.json");
    double started = -1.0, ended = -1.0;
    float lowestYaw = 0.0f;
    for (int frame = 0; frame < 120 * 50 && ended < 0.0; ++frame)
    {
        run.Run(1.0 / 120.0);
        const Stage stage = GameManager::Instance()->Stage();
        if (stage == Stage::Dribbling && started < 0.0) started = run.Now();
        if (stage != Stage::Dribbling && stage != Stage::Menu && started >= 0.0) ended = run.Now();
        if (stage != Stage::Dribbling) continue;
        const glm::vec3 at = LevelManager::Instance()->Player()->GetTransform().Position();
        ASSERT_LE(std::abs(at.x), 8.0f) << "on the pitch at " << run.Now();
        lowestYaw = std::min(lowestYaw, Locomotion().Yaw());
    }
    ASSERT_GE(started, 0.0);
    ASSERT_GE(ended, 0.0) << "still running after 50 s";
    EXPECT_LT(ended - started, 40.0);
    EXPECT_EQ(GameManager::Instance()->Stage(), Stage::Kicking);
    EXPECT_NEAR(
        lowestYaw,
        -LevelManager::Instance()->Player()->GetComponent<CharacterLocomotionHandler>()->MaxHeadingOffset(),
        0.01f)
        << "turned as far as the cone lets him";
}

// At 120 frames a second, running straight and then while a drag that speeds up and slows down
// as a thumb does turns him, the chasing camera moves on every drawn frame, by nearly the same
// distance as on the frame before (the physics steps come on only two frames in five).
TEST(Steering, TheCameraMovesSmoothlyOnEveryFrame)
{
    GameRun run(ScratchFolder("steer-camera"));
    StartRunning(run);
    const engine::Transform& camera = GameManager::Instance()->CameraController()->GetTransform();
    const double t = run.Now() + 0.5;
    run.Input().Push(engine::TimelineEvent::PointerDown(t, {0.3f, 0.7f}));
    constexpr int Pieces = 20;
    for (int i = 1; i <= Pieces; ++i)
    {
        const float along = static_cast<float>(i) / Pieces;
        const float eased = along * along * (3.0f - 2.0f * along);
        run.Input().Push(engine::TimelineEvent::PointerMove(t + along, {0.3f + 0.3f * eased, 0.7f}));
    }
    run.Input().Push(engine::TimelineEvent::PointerUp(t + 1.0));
    glm::vec3 last = camera.Position();
    float lastStep = -1.0f;
    for (int frame = 0; frame < 240; ++frame)
    {
        run.Run(1.0 / 120.0);
        const float step = glm::distance(camera.Position(), last);
        last = camera.Position();
        ASSERT_GT(step, 0.0f) << "frame " << frame;
        if (lastStep > 0.0f)
        {
            EXPECT_LT(std::abs(step - lastStep), 0.1f * lastStep) << "frame " << frame;
        }
        lastStep = step;
    }
}
