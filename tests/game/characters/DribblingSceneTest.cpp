/*
 * Runs the real scene on a scratch data folder whose prefs name a saved skin, starts play with a
 * tap, and then checks frame by frame how the ball moves relative to the footballer and which
 * footsteps sound. Each test writes the prefs first and only then builds the game run on that
 * folder. Results are read back in two ways: from the live components, and from the sound lines
 * the run reports.
 */
#include "characters/CharacterDribbling.h"
#include "characters/CharacterFootEffects.h"
#include "characters/CharacterSkin.h"
#include "characters/PlayerCharacter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "game/SaveManager.h"
#include "integration/GameRun.h"
#include "integration/Harness.h"
#include "kick/Ball.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The footballer of the shipped scene, in a saved skin other than the built-in one, running with
// the ball after the tap.
namespace
{
constexpr double Frame = engine::Application::HeadlessFrameTime;

// The call stands in the GameRun constructor's argument, so the skin is saved and the prefs are
// closed again before the game starts on the folder.
std::filesystem::path DataWithSkin(const std::string& name, const char* skin)
{
    const auto data = ScratchFolder(name);
    engine::Prefs::Open(data);
    engine::Prefs::SetString(SaveManager::SavedSkinKey, skin);
    engine::Prefs::Close();
    return data;
}

std::vector<nlohmann::json> Footsteps(GameRun& run)
{
    std::vector<nlohmann::json> steps;
    // With position 0, rfind can match only at the start of the clip's name, so a name with
    // "Footstep" further in does not count.
    for (nlohmann::json& sound : run.Lines("sound"))
        if (sound["clip"].get<std::string>().rfind("Footstep", 0) == 0) steps.push_back(std::move(sound));
    return steps;
}
} // namespace

TEST(DribblingSceneTest, TheBallRunsAheadOfTheWornSkinsRightFootOnTheGroundAndNeverComesBack)
{
    GameRun run(DataWithSkin("dribble-ball", "Drago"));
    run.Run(0.3);
    PlayerCharacter* player = LevelManager::Instance()->Player();
    Ball* ball = LevelManager::Instance()->Ball();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(ball, nullptr);
    const auto* dribbling = player->GetComponent<CharacterDribbling>();
    ASSERT_NE(dribbling, nullptr);
    ASSERT_NE(player->CurrentSkin(), nullptr);
    ASSERT_NE(dribbling->FollowTarget(), nullptr);
    // The saved skin was put on in the footballer's start hook; the bone is that skin's.
    EXPECT_TRUE(dribbling->FollowTarget()->IsChildOf(player->CurrentSkin()->GetTransform()));
    EXPECT_EQ(dribbling->FollowTarget()->GetGameObject().Name(), "RightFoot");
    EXPECT_NE(player->CurrentSkin()->GetGameObject().Path().find("Drago"), std::string::npos)
        << player->CurrentSkin()->GetGameObject().Path();
    EXPECT_TRUE(ball->Body()->IsKinematic());

    run.Tap(0.5f, 0.6f);
    run.Run(0.2);
    ASSERT_EQ(GameManager::Instance()->Stage(), GameManager::GameStage::Dribbling);
    // These are references and follow the live transforms, while the positions taken in the loop
    // are copies.
    const engine::Transform& body = player->GetTransform();
    const engine::Transform& carried = ball->GetTransform();
    const float startZ = body.Position().z;
    glm::vec3 previous = carried.Position();
    for (int frame = 0; frame < 360; ++frame)
    {
        run.Run(Frame);
        const glm::vec3 now = carried.Position();
        const glm::vec3 him = body.Position();
        EXPECT_NEAR(now.y, 0.11f, 1e-5f) << "on the ground: the ball's radius up";
        EXPECT_GT(body.InverseTransformPoint(now).z, 0.0f) << "frame " << frame;
        // While in front of him, it only ever moves to somewhere at least as far from him.
        if (body.InverseTransformPoint(previous).z > 0.0f && now != previous)
        {
            // Both distances are taken from where he stands now, so his own step does not count
            // against the ball. With him at z 0, a ball going from 0.5 to 0.8 passes and one going
            // from 0.5 to 0.4 fails. Once he has overtaken the old spot, the comparison is
            // skipped.
            EXPECT_GE(glm::distance(him, now), glm::distance(him, previous) - 1e-5f) << "frame " << frame;
        }
        const glm::vec3 foot = dribbling->FollowTarget()->Position();
        // Measured in the ground plane only, since the foot lifts with each stride.
        EXPECT_LT(glm::distance(glm::vec2(foot.x, foot.z), glm::vec2(now.x, now.z)), 1.5f);
        previous = now;
    }
    EXPECT_GT(body.Position().z - startZ, 5.0f) << "he runs forward with it";
}

TEST(DribblingSceneTest, FootstepsTakeTurnsOnTheFootballersOwnSourceAndNoneSoundAtRest)
{
    GameRun run(DataWithSkin("dribble-steps", "Drago"));
    run.Run(1.0);
    EXPECT_TRUE(Footsteps(run).empty()) << "standing in the menu";

    PlayerCharacter* player = LevelManager::Instance()->Player();
    ASSERT_NE(player, nullptr);
    const auto* feet = player->GetComponent<CharacterFootEffects>();
    ASSERT_NE(feet, nullptr);
    run.Tap(0.5f, 0.6f);
    std::vector<const engine::Transform*> landed;
    for (int frame = 0; frame < 360; ++frame)
    {
        run.Run(Frame);
        // The pointer is null until a first foot lands. Only a change of foot is recorded, so the
        // same foot landing twice in a row would leave this list shorter than the list of footstep
        // sounds, and the size check below would fail.
        if (feet->LastFootDown() && (landed.empty() || landed.back() != feet->LastFootDown()))
            landed.push_back(feet->LastFootDown());
    }
    const auto steps = Footsteps(run);
    EXPECT_GE(steps.size(), 4u) << "at run speed over three seconds";
    for (const auto& step : steps)
        EXPECT_EQ(step["source"], player->GetGameObject().Name());
    // One landing per footstep, the feet in turn.
    EXPECT_EQ(landed.size(), steps.size());
    for (std::size_t i = 1; i < landed.size(); ++i)
        EXPECT_NE(landed[i], landed[i - 1]);
    for (const engine::Transform* foot : landed)
        EXPECT_TRUE(foot->IsChildOf(player->CurrentSkin()->GetTransform()));
}
