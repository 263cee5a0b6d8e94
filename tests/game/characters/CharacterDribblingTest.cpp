/*
 * Checks that during the dribbling stage the ball is kept 0.8 ahead of the right foot at its own
 * height, and that it is left alone in the other stages. The fixture loads the level, swaps the
 * player for a bare character and steps once so that its start hook takes the ball. The cases then
 * place heading, foot and ball by hand, step one frame and compare where the ball ends up. The
 * last test changes the skin and expects the new foot to be followed.
 */
#include "characters/CharacterDribbling.h"
#include "characters/AnimatorMonitor.h"
#include "characters/BaseCharacter.h"
#include "characters/CharacterSkin.h"
#include "characters/PlayerCharacter.h"
#include "economy/SkinData.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/game/FreshRun.h"
#include "kick/Ball.h"
#include <gtest/gtest.h>

namespace
{
using Stage = GameManager::GameStage;

/// The first shipped level with its ball, dribbled by a bare character built here (a body, an
/// animator and a skin that is just a right foot) instead of the footballer, so that each case
/// can put the foot where it needs it.
class CharacterDribblingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gametest::Build(m_World, m_Assets, gametest::Managers());
        // Runs the managers' start hooks, after which the level manager can be asked for its ball
        // and player.
        m_World.Step(Frame);
        LevelManager* levels = LevelManager::Instance();
        m_Ball = levels->Ball();
        ASSERT_NE(m_Ball, nullptr);
        // Two characters would otherwise be moving the same ball.
        if (PlayerCharacter* player = levels->Player()) m_World.DestroyImmediate(player->GetGameObject());

        engine::GameObject& root = m_World.CreateGameObject("Dribbler");
        m_Root = &root.GetTransform();
        // The skin and its foot are in place before the character components are added, so they
        // are there to be found when the start hooks run.
        engine::GameObject& skin = m_World.CreateGameObject("Skin", m_Root);
        skin.AddComponent<CharacterSkin>();
        m_Foot = &m_World.CreateGameObject("RightFoot", &skin.GetTransform()).GetTransform();
        root.AddComponent<engine::Animator>();
        root.AddComponent<AnimatorMonitor>();
        m_Character = &root.AddComponent<BaseCharacter>();
        m_Dribbling = &root.AddComponent<CharacterDribbling>();
        m_World.Step(Frame); // start hooks: the ball is taken and carried
    }

    static constexpr double Frame = 1.0 / 120.0;
    gametest::FreshRun m_Run;
    engine::AssetDatabase m_Assets{gametest::ShippedContent()};
    engine::World m_World;
    Ball* m_Ball = nullptr;
    engine::Transform* m_Root = nullptr;
    engine::Transform* m_Foot = nullptr;
    BaseCharacter* m_Character = nullptr;
    CharacterDribbling* m_Dribbling = nullptr;
};

// Compares axis by axis, so a failure names the axis that is off.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}
} // namespace

TEST_F(CharacterDribblingTest, TheStartHookCarriesTheBallAndFollowsTheRightFoot)
{
    EXPECT_EQ(m_Dribbling->FollowTarget(), m_Foot);
    // While carried, the ball is kinematic and its collider is off, so the physics neither moves
    // it nor lets it push anything.
    EXPECT_TRUE(m_Ball->Body()->IsKinematic());
    EXPECT_FALSE(m_Ball->MainCollider()->IsEnabled());
}

TEST_F(CharacterDribblingTest, TheBallGoesAheadOfTheFootOnTheGroundAndNeverBackWhileInFront)
{
    // The target is the foot's position plus 0.8 along the heading times the foot's scale, so a
    // scale of 2 gives 1.6. The ball waits only if it is in front of the character and farther
    // from him than the target. In the back-swing row the foot at -0.5 puts the target at 0.3, and
    // the ball at 0.9 stays. At 90 degrees or behind it snaps to the target even though it is
    // farther away, and an equal distance also moves it.
    const struct
    {
        const char* Name;
        float Yaw;
        glm::vec3 Foot;
        glm::vec3 FootScale;
        // Where the ball starts. Its height comes back unchanged in Expected, whatever the height
        // of the foot.
        glm::vec3 Ball;
        glm::vec3 Expected;
    } cases[] = {
        {"ahead of the foot", 0, {0.1f, 0.2f, 0}, {1, 1, 1}, {0, 0.1f, 0.5f}, {0.1f, 0.1f, 0.8f}},
        {"exactly as far counts", 0, {0.1f, 0.2f, 0}, {1, 1, 1}, {-0.1f, 0.1f, 0.8f}, {0.1f, 0.1f, 0.8f}},
        {"back-swing waits", 0, {0.1f, 0.2f, -0.5f}, {1, 1, 1}, {0, 0.1f, 0.9f}, {0, 0.1f, 0.9f}},
        {"at 90 degrees snaps", 0, {0.1f, 0.2f, -0.5f}, {1, 1, 1}, {1, 0.1f, 0}, {0.1f, 0.1f, 0.3f}},
        {"behind snaps", 0, {0.1f, 0.2f, -0.5f}, {1, 1, 1}, {0, 0.1f, -1}, {0.1f, 0.1f, 0.3f}},
        {"foot scale doubles the offset", 0, {0, 0.2f, 0}, {2, 2, 2}, {0, 0.1f, 0.2f}, {0, 0.1f, 1.6f}},
        {"a lifted foot keeps the ball down",
         0,
         {0.1f, 1.5f, 0},
         {1, 1, 1},
         {0, 0.1f, 0.2f},
         {0.1f, 0.1f, 0.8f}},
        {"the offset turns with him", 90, {0, 0.2f, 0}, {1, 1, 1}, {0.3f, 0.1f, 0}, {0.8f, 0.1f, 0}},
    };
    GameManager::Instance()->SetStage(Stage::Dribbling);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        m_Root->SetRotation(engine::math::Euler(0.0f, c.Yaw, 0.0f));
        m_Foot->SetLocalPosition(c.Foot);
        m_Foot->SetLocalScale(c.FootScale);
        // Reset for each row, because the ball's present place decides whether it waits or moves.
        m_Ball->GetTransform().SetPosition(c.Ball);
        m_World.Step(Frame);
        ExpectNear(m_Ball->GetTransform().Position(), c.Expected);
    }
}

TEST_F(CharacterDribblingTest, OutsideDribblingTheBallIsLeftWhereItIs)
{
    // With this foot, dribbling would take the ball to (0, 0.3, 0.8), so a ball that stays put
    // shows that the stage holds it.
    m_Foot->SetLocalPosition({0, 0.2f, 0});
    for (const Stage stage : {Stage::Menu, Stage::Kicking, Stage::Waiting})
    {
        GameManager::Instance()->SetStage(stage);
        m_Ball->GetTransform().SetPosition({0.5f, 0.3f, 0.2f});
        m_World.Step(Frame);
        ExpectNear(m_Ball->GetTransform().Position(), {0.5f, 0.3f, 0.2f});
    }
}

TEST_F(CharacterDribblingTest, ASkinPutOnAfterTheStartHooksStillMovesTheBallToTheNewFoot)
{
    // The footballer's own start hook may run after this component's: the bone must follow anyway.
    const SkinData* skin = m_Assets.Load<SkinData>("Skins/Drago");
    ASSERT_NE(skin, nullptr);
    // The start hooks have already run, so the foot they found belongs to the old skin and the
    // follow target has to change with this call.
    m_Character->SetSkin(*skin);
    engine::Transform* foot = m_Dribbling->FollowTarget();
    ASSERT_NE(foot, nullptr);
    ASSERT_NE(m_Character->CurrentSkin(), nullptr);
    EXPECT_TRUE(foot->IsChildOf(m_Character->CurrentSkin()->GetTransform()));
    EXPECT_EQ(foot->GetGameObject().Name(), "RightFoot");

    GameManager::Instance()->SetStage(Stage::Dribbling);
    // Close to the character, so that the ball has to move to reach its place ahead of the foot.
    m_Ball->GetTransform().SetPosition({0, 0.1f, 0.1f});
    m_World.Step(Frame);
    // The shipped foot has a position and scale of its own, so the expected place is worked out
    // from it after the step instead of being written as fixed numbers.
    const glm::vec3 p = foot->Position();
    const glm::vec3 o = m_Root->Rotation() * (glm::vec3(0, 0, 0.8f) * foot->LocalScale());
    ExpectNear(m_Ball->GetTransform().Position(), {p.x + o.x, 0.1f, p.z + o.z});
}
