/*
 * Drives the first level's kicking zone through physics steps and checks when it turns the
 * Dribbling stage into Kicking. Each test places bodies relative to the zone's position in the
 * spawned level, sets a stage and lets time pass. It then looks at the stage the game is in, at
 * the recorded changes, or at both. Stages set by the test itself are recorded too, so they appear
 * in the expected lists.
 */
#include "kick/KickingStageTrigger.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/kick/KickFixture.h"
#include <vector>

namespace
{
using kicktest::Stage;

/// The kicking zone of the first shipped level, with every stage change recorded.
class KickingStageTriggerTest : public kicktest::KickFixture
{
protected:
    void SetUp() override
    {
        BuildScene();
        engine::Transform* zone = m_Levels->CurrentLevelObject()->GetTransform().Find("KickingZone");
        ASSERT_NE(zone, nullptr);
        ASSERT_NE(zone->GetGameObject().GetComponent<KickingStageTrigger>(), nullptr);
        m_Zone = zone->Position();
        // Registered after the scene is built, so stage changes made while building are not
        // recorded.
        m_Game->OnStageChanged().Add({this, &KickingStageTriggerTest::OnStage});
    }
    void TearDown() override { m_Game->OnStageChanged().Remove({this, &KickingStageTriggerTest::OnStage}); }
    void OnStage(Stage stage) { m_Stages.push_back(stage); }

    glm::vec3 m_Zone{0.0f};
    std::vector<Stage> m_Stages;
};
} // namespace

TEST_F(KickingStageTriggerTest, ThePlayerRunningIntoTheZoneSwitchesToKickingOnceWhileHeStaysThere)
{
    // He needs to cover about 0.95 units to the expected stopping point, a third of a second at 3
    // units a second. The rest of the three seconds shows that standing inside does not switch the
    // stage again.
    PlacePlayer({m_Zone.x, 0.0f, m_Zone.z - 2.0f});
    m_Game->SetStage(Stage::Dribbling);
    Advance(3.0); // he runs in at 3 units a second and then stands in the zone
    ASSERT_EQ(m_Stages, (std::vector<Stage>{Stage::Dribbling, Stage::Kicking}));
    const glm::vec3 player = m_Levels->Player()->GetTransform().Position();
    EXPECT_NEAR(player.z, m_Zone.z - 0.75f - 0.3f, 0.1f) << "stopped at the zone's near edge";
}

TEST_F(KickingStageTriggerTest, AStageThatIsNotDribblingIsLeftAloneUntilDribblingStarts)
{
    PlacePlayer({m_Zone.x, 0.0f, m_Zone.z});
    for (const Stage stage : {Stage::Menu, Stage::Waiting})
    {
        SCOPED_TRACE(static_cast<int>(stage));
        m_Game->SetStage(stage);
        Advance(0.2);
        EXPECT_EQ(m_Game->Stage(), stage);
    }
    // Already inside when dribbling begins: the next physics step's stay check sees him.
    m_Stages.clear();
    m_Game->SetStage(Stage::Dribbling);
    Advance(0.1);
    EXPECT_EQ(m_Stages, (std::vector<Stage>{Stage::Dribbling, Stage::Kicking}));
}

TEST_F(KickingStageTriggerTest, CollidersOfNoPlayerInTheZoneDoNothing)
{
    // With him gone, a switch to Kicking could not be put down to the footballer running in.
    m_World.DestroyImmediate(m_Levels->Player()->GetGameObject());
    // A defender-like body standing in the zone and the ball, free, rolling through it.
    engine::GameObject& defender = m_World.CreateGameObject("Defender");
    // One unit to the left of the zone's centre, while the ball rolls one unit to the right, so
    // the two do not meet.
    defender.GetTransform().SetPosition(m_Zone - glm::vec3(1.0f, 1.0f, 0.0f));
    defender.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    auto& capsule = defender.AddComponent<engine::CapsuleCollider>();
    capsule.SetCenter({0.0f, 0.9f, 0.0f});
    capsule.SetHeight(1.8f);
    capsule.SetRadius(0.3f);
    Ball* ball = m_Levels->Ball();
    ball->GetTransform().SetPosition({m_Zone.x + 1.0f, 0.11f, m_Zone.z - 1.5f});
    ball->SetRigidbodyActive(true);
    m_Game->SetStage(Stage::Dribbling);
    Frame();
    ball->AddForce({0.0f, 0.0f, 2.0f}, engine::ForceMode::Impulse);
    Advance(1.5);
    EXPECT_EQ(m_Game->Stage(), Stage::Dribbling);
    EXPECT_EQ(m_Stages, std::vector<Stage>{Stage::Dribbling});
    EXPECT_GT(ball->GetTransform().Position().z, m_Zone.z - 0.75f) << "the ball must have entered the zone";
}
