/*
 * Checks when a moving character's feet play footsteps. A foot counts the physics steps in which
 * it is lower than before. Once the count is above a threshold, the next falling step plays, and
 * then it is the other foot's turn. The tests set the foot heights by hand, call the component's
 * fixed update directly and count the sounds recorded for the runner. Spawn has to come first in
 * each test, since the fixture does no set-up of its own.
 */
#include "characters/CharacterFootEffects.h"
#include "characters/BaseCharacter.h"
#include "characters/CharacterLocomotion.h"
#include "characters/CharacterSkin.h"
#include "economy/SkinData.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/game/FreshRun.h"
#include <gtest/gtest.h>

namespace
{
/// A bare character whose skin is just two feet, moved by hand one physics step at a time, with
/// the game's footstep set and the recording audio device.
class CharacterFootEffectsTest : public ::testing::Test
{
protected:
    // Builds the managers and a runner, with frameCount as the threshold that a foot's count has
    // to pass. The runner has an audio source of its own besides the one on Managers, and the
    // effects play through it. The runner starts out moving, because falls are not counted at
    // rest.
    void Spawn(int frameCount = 7)
    {
        gametest::Build(m_World, m_Assets,
                        {{"name", "Managers"},
                         {"components",
                          {{{"type", "GameManager"}, {"m_SoundData", {{"asset", "Audio/SoundData"}}}},
                           {{"type", "AudioManager"}},
                           {{"type", "AudioSource"}}}}});
        engine::GameObject* root =
            gametest::Build(m_World, m_Assets,
                            {{"name", "Runner"},
                             {"components",
                              {{{"type", "Animator"}},
                               {{"type", "AnimatorMonitor"}},
                               {{"type", "CharacterLocomotion"}},
                               {{"type", "BaseCharacter"}},
                               {{"type", "AudioSource"}},
                               {{"type", "CharacterFootEffects"},
                                {"m_MoveDirectionFrameCount", frameCount},
                                {"m_AudioSource", {{"ref", "."}}}}}},
                             {"children",
                              {{{"name", "Skin"},
                                {"components", {{{"type", "CharacterSkin"}}}},
                                {"children", {{{"name", "LeftFoot"}}, {{"name", "RightFoot"}}}}}}}});
        ASSERT_NE(root, nullptr);
        m_Root = &root->GetTransform();
        m_Effects = root->GetComponent<CharacterFootEffects>();
        m_Locomotion = root->GetComponent<CharacterLocomotion>();
        ASSERT_NE(m_Effects, nullptr);
        m_Left = m_Root->Find("Skin/LeftFoot");
        m_Right = m_Root->Find("Skin/RightFoot");
        Move(true);
    }

    // Full forward input or none. It is called for the moving state it leaves in the locomotion,
    // which decides whether falls are counted.
    void Move(bool moving) { m_Locomotion->Move(0.0f, moving ? 1.0f : 0.0f, 0.0f, 0.02f); }

    /// One physics step with the feet at these heights; returns the footsteps it played.
    int Step(float left, float right)
    {
        m_Left->SetLocalPosition({-0.1f, left, 0});
        m_Right->SetLocalPosition({0.1f, right, 0});
        // Records pile up over the whole test, so the result is the difference across this one
        // update.
        const std::size_t before = Steps();
        m_Effects->FixedUpdate();
        return static_cast<int>(Steps() - before);
    }

    /// Lowers one foot for `count` steps, the other standing still; returns the footsteps played.
    int Lower(engine::Transform* foot, int count)
    {
        int played = 0;
        for (int i = 0; i < count; ++i)
        {
            const float y = foot->LocalPosition().y - 0.01f;
            // The other foot is given the height it already has, so it neither falls nor counts.
            played +=
                foot == m_Left ? Step(y, m_Right->LocalPosition().y) : Step(m_Left->LocalPosition().y, y);
        }
        return played;
    }

    // Counts only what the runner's own source played with a clip whose name begins with Footstep.
    // Searching backwards from position 0 can match only at the start of the name, and each match
    // adds one.
    std::size_t Steps() const
    {
        std::size_t count = 0;
        for (const auto& play : m_Run.Audio().Plays())
            count += play.Source == "Runner" && play.Clip.rfind("Footstep", 0) == 0;
        return count;
    }

    gametest::FreshRun m_Run;
    engine::AssetDatabase m_Assets{gametest::ShippedContent()};
    engine::World m_World;
    engine::Transform* m_Root = nullptr;
    engine::Transform* m_Left = nullptr;
    engine::Transform* m_Right = nullptr;
    CharacterFootEffects* m_Effects = nullptr;
    CharacterLocomotion* m_Locomotion = nullptr;
};
} // namespace

TEST_F(CharacterFootEffectsTest, AFallingFootPlaysOnceCountedLongEnoughAndTheFeetTakeTurns)
{
    // With 7, eight falls are silent and the ninth plays, because the count of 8 is above 7. With
    // 0, the first fall makes the count 1 and the second plays.
    for (const int frameCount : {7, 0})
    {
        SCOPED_TRACE(frameCount);
        Spawn(frameCount);
        ASSERT_EQ(m_Effects->Feet()[CharacterFootEffects::LeftFoot].Transform(), m_Left);
        ASSERT_EQ(m_Effects->Feet()[CharacterFootEffects::RightFoot].Transform(), m_Right);
        // Puts both feet at a known height, which the first falling step is then compared with.
        Step(0.5f, 0.5f);

        // The count must pass the threshold before the falling step that plays.
        EXPECT_EQ(Lower(m_Left, frameCount + 1), 0);
        EXPECT_EQ(m_Effects->DownCount()[0], frameCount + 1);
        EXPECT_EQ(Lower(m_Left, 1), 1);
        EXPECT_EQ(m_Effects->LastFootDown(), m_Left);
        EXPECT_EQ(m_Effects->DownCount()[0], 0);
        EXPECT_EQ(m_Effects->DownCount()[1], 0);

        // The same foot again waits for the other one, however long it falls.
        EXPECT_EQ(Lower(m_Left, 3 * frameCount + 10), 0);
        // One fall more than the threshold plus one, so the last of them plays.
        EXPECT_EQ(Lower(m_Right, frameCount + 2), 1);
        EXPECT_EQ(m_Effects->LastFootDown(), m_Right);

        // A rising foot does not reset its count: descents add up across steps.
        for (int i = 0; i <= frameCount; ++i)
        {
            // Each pass falls by 0.01 and rises by 0.02, so the foot ends higher while its count
            // grows by one. After frameCount + 1 passes the count is above the threshold and the
            // single fall after the loop plays. The right foot rises to 0.5 on the first pass and
            // stays there, so it adds no falls.
            EXPECT_EQ(Step(m_Left->LocalPosition().y - 0.01f, 0.5f), 0);
            EXPECT_EQ(Step(m_Left->LocalPosition().y + 0.02f, 0.5f), 0);
        }
        EXPECT_EQ(Lower(m_Left, 1), 1);
        // Removes this runner so that the next pass has only its own, as the records are told
        // apart by object name.
        m_World.DestroyImmediate(m_Root->GetGameObject());
    }
}

TEST_F(CharacterFootEffectsTest, AtRestNothingPlaysAndHeightsAndCountsStandStill)
{
    Spawn();
    Step(0.5f, 0.5f);
    // Four falls stay under the threshold of 7, so nothing has played and there is a count that
    // has to survive the rest.
    Lower(m_Left, 4);
    const auto counts = m_Effects->DownCount();
    const auto heights = m_Effects->LastVerticalOffset();

    Move(false);
    EXPECT_EQ(Lower(m_Left, 30), 0);
    EXPECT_EQ(Lower(m_Right, 30), 0);
    EXPECT_EQ(m_Effects->DownCount(), counts);
    EXPECT_EQ(m_Effects->LastVerticalOffset(), heights);

    // Moving again picks up where it stopped: the first comparison is against the frozen heights.
    Move(true);
    // The left foot was frozen at about 0.46 and then lowered to 0.16 at rest. Putting it at 0.45
    // is a fall only against the frozen height. Had the heights been tracked at rest, it would be
    // a rise and not count.
    EXPECT_EQ(Step(heights[0] - 0.01f, heights[1]), 0);
    EXPECT_EQ(m_Effects->DownCount()[0], counts[0] + 1);
}

TEST_F(CharacterFootEffectsTest, ASkinSwapInTheRunFindsTheNewFeetAndKeepsTheCounts)
{
    Spawn();
    Step(0.5f, 0.5f);
    // Eight falls are counted and the ninth plays, which makes the left foot the last one down.
    Lower(m_Left, 9);
    ASSERT_EQ(m_Effects->LastFootDown(), m_Left);
    // Gives the right foot a count above zero, so that there is something for the swap to keep.
    Lower(m_Right, 3);
    const auto counts = m_Effects->DownCount();
    const auto heights = m_Effects->LastVerticalOffset();

    const SkinData* skin = m_Assets.Load<SkinData>("Skins/Drago");
    ASSERT_NE(skin, nullptr);
    BaseCharacter* character = m_Root->GetGameObject().GetComponent<BaseCharacter>();
    character->SetSkin(*skin);
    const engine::Transform& worn = character->CurrentSkin()->GetTransform();
    // Looked at straight after the swap, with no update in between, so the new feet have to be
    // found by then.
    for (const auto& foot : m_Effects->Feet())
    {
        ASSERT_NE(foot.Transform(), nullptr);
        EXPECT_TRUE(foot.Transform()->IsChildOf(worn));
    }
    EXPECT_EQ(m_Effects->DownCount(), counts);
    EXPECT_EQ(m_Effects->LastVerticalOffset(), heights);
    EXPECT_TRUE(m_Effects->IsEnabled());
}
