/*
 * Plays the same shot at the first level's goal in three game stages and counts the goal_result
 * lines each run logs. The stage is set by hand just before the shot, so it is what decides the
 * outcome.
 */
#include "engine/core/Transform.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "game/LevelObject.h"
#include "integration/GameRun.h"
#include "integration/Harness.h"
#include "kick/Ball.h"
#include "kick/SoccerGoal.h"
#include <gtest/gtest.h>

// The shipped scene's first level: a ball shot into its goal reports a goal only while kicking.
TEST(GoalSceneTest, AShotIntoTheGoalRaisesOneGoalResultInKickingAndNothingInOtherStages)
{
    using Stage = GameManager::GameStage;
    const struct
    {
        const char* Folder;
        Stage During;
        std::size_t Results;
    } cases[] = {{"goal-menu", Stage::Menu, 0},
                 {"goal-kicking", Stage::Kicking, 1},
                 {"goal-waiting", Stage::Waiting, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Folder);
        GameRun run(ScratchFolder(c.Folder));
        run.Run(0.3);
        const SoccerGoal* goal = LevelManager::Instance()->CurrentLevelObject()->Goal();
        Ball* ball = LevelManager::Instance()->Ball();
        ASSERT_NE(goal, nullptr);
        ASSERT_NE(ball, nullptr);
        GameManager::Instance()->SetStage(c.During);
        const glm::vec3 target = goal->GetTransform().Position();
        // Half a unit to the side of the goal's position and six units in front of it, near the
        // ground.
        ball->GetTransform().SetPosition({target.x + 0.5f, 0.11f, target.z - 6.0f});
        // Must come before the impulse, since a kinematic body does not respond to forces.
        ball->SetRigidbodyActive(true);
        run.Run(0.05);
        ball->AddForce({0.0f, 3.0f, 13.0f}, engine::ForceMode::Impulse);
        run.Run(2.0);

        const auto results = run.Lines("goal_result");
        ASSERT_EQ(results.size(), c.Results);
        for (const auto& result : results)
            EXPECT_EQ(result["win"], true);
        // Holds in all three cases, so a count of zero does not come from a missing kick.
        EXPECT_EQ(ball->Force(), glm::vec3(0.0f, 3.0f, 13.0f));
    }
}
