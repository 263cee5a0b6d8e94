/*
 * Checks which collisions make a surface sound: those with the ball or with a collider parented
 * below it, on a surface that has a clip set and, where a minimum impact speed is given, only when
 * the ball comes down on it. The first test hands collisions straight to the surface's handler,
 * while the other two let the physics produce them. The sound goes out through the manager on the
 * Managers object, and the assertions read it from the recording device.
 */
#include "audio/AudioSurface.h"
#include "audio/AudioClipSetData.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/physics/Collision.h"
#include "engine/physics/SphereCollider.h"
#include "game/game/FreshRun.h"
#include "kick/Ball.h"
#include <gtest/gtest.h>

namespace
{
/// The goal frame's sound on one surface, a mute surface, and the shared player.
class AudioSurfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::GameObject& managers = m_World.CreateGameObject("Managers");
        managers.AddComponent<AudioManager>();
        m_Surface = gametest::Build(
            m_World, m_Assets,
            {{"name", "Post"},
             {"components",
              {{{"type", "BoxCollider"}},
               {{"type", "AudioSurface"}, {"m_ClipSetData", {{"asset", "Audio/GoalPost"}}}}}}});
        // The same component without a clip set, so its handler runs with nothing to play.
        m_Mute = gametest::Build(
            m_World, m_Assets,
            {{"name", "Turf"}, {"components", {{{"type", "BoxCollider"}}, {{"type", "AudioSurface"}}}}});
    }

    // Calls the surface's handler directly, so no physics step is needed. The surface must have an
    // AudioSurface, since the looked-up pointer is used unchecked. Apart from the other collider
    // the collision keeps its defaults, so this suits surfaces that set no minimum impact speed.
    void Hit(engine::GameObject& surface, engine::Collider& other)
    {
        engine::Collision collision;
        collision.OtherCollider = &other;
        surface.GetComponent<AudioSurface>()->OnCollisionEnter(collision);
    }

    // The world is declared after the run and the assets, so it is destroyed before them, while
    // what its objects refer to still exists.
    gametest::FreshRun m_Run;
    engine::AssetDatabase m_Assets{gametest::ShippedContent()};
    engine::World m_World;
    engine::GameObject* m_Surface = nullptr;
    engine::GameObject* m_Mute = nullptr;
};
} // namespace

TEST_F(AudioSurfaceTest, OnlyTheBallOrAPartOfItSoundsASurfaceThatHasASet)
{
    engine::GameObject& ball = m_World.CreateGameObject("Ball");
    ball.AddComponent<Ball>();
    engine::SphereCollider& ballBody = ball.AddComponent<engine::SphereCollider>();
    // The child has a collider but no Ball of its own, so the surface has to look up through its
    // parents to recognise it.
    engine::GameObject& skin = m_World.CreateGameObject("Skin", &ball.GetTransform());
    engine::SphereCollider& skinBody = skin.AddComponent<engine::SphereCollider>();
    engine::SphereCollider& stranger =
        m_World.CreateGameObject("Defender").AddComponent<engine::SphereCollider>();

    const struct
    {
        const char* Name;
        engine::GameObject* Surface;
        engine::Collider* Other;
        std::size_t Plays;
    } cases[] = {
        {"ball", m_Surface, &ballBody, 1},
        {"collider below the ball", m_Surface, &skinBody, 1},
        {"something else", m_Surface, &stranger, 0},
        {"surface without a set", m_Mute, &ballBody, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Clears the earlier rows' sounds, so the count belongs to this hit alone. Without it the
        // second row would find two plays instead of one.
        m_Run.Audio().ClearRecords();
        Hit(*c.Surface, *c.Other);
        const auto& plays = m_Run.Audio().Plays();
        // Asserted, not just expected, because plays[0] is read below and must exist.
        ASSERT_EQ(plays.size(), c.Plays);
        if (c.Plays)
        {
            // This is the clip's name, which is the same as the object's. The source name shows
            // that the sound came from the shared player and not from the surface.
            EXPECT_EQ(plays[0].Clip, "Post");
            EXPECT_EQ(plays[0].Source, "Managers");
            EXPECT_FLOAT_EQ(plays[0].Volume, 1.0f);
        }
    }
}

// A real bouncing ball: every contact that begins sounds once, overlapping, with no cool-down.
TEST_F(AudioSurfaceTest, ABallBouncingOnTheSurfacePlaysOncePerBounce)
{
    // Widened in x and z only, which turns the post into a floor that the ball keeps landing on.
    m_Surface->GetTransform().SetLocalScale({10.0f, 1.0f, 10.0f});
    // Combining by maximum means the surface cannot lower the ball's bounciness of 0.8. Each
    // rebound then reaches about 0.8 squared, or 0.64, of the height before, so a second landing
    // comes well within the three seconds.
    engine::GameObject* ball =
        gametest::Build(m_World, m_Assets,
                        {{"name", "Ball"},
                         {"position", {0, 3, 0}},
                         {"components",
                          {{{"type", "Ball"}},
                           {{"type", "Rigidbody"}, {"mass", 0.45}},
                           {{"type", "SphereCollider"},
                            {"radius", 0.11},
                            {"material", {{"bounciness", 0.8}, {"bounceCombine", "Maximum"}}}}}}});
    ASSERT_NE(ball, nullptr);
    gametest::StepSeconds(m_World, 3.0);

    // The exact number of bounces depends on the simulation, so only a lower bound is held: the
    // first landing and at least one after a rebound.
    EXPECT_GE(m_Run.Audio().Plays().size(), 2u);
    for (const auto& play : m_Run.Audio().Plays())
        EXPECT_EQ(play.Clip, "Post");
}

// The ground only thuds when the ball comes down on it: one that rests on it (the carried ball at
// the kick) and is kicked along it makes no second sound after the kick's own.
TEST_F(AudioSurfaceTest, ASurfaceWithAnImpactSpeedSoundsForLandingsNotForAKickAlongIt)
{
    // The box is 1 high and centred at -0.5, so its top face lies at y = 0 and the ball heights
    // below are measured from the ground.
    engine::GameObject* ground = gametest::Build(m_World, m_Assets,
                                                 {{"name", "Ground"},
                                                  {"position", {0, -0.5, 0}},
                                                  {"components",
                                                   {{{"type", "BoxCollider"}, {"size", {20, 1, 20}}},
                                                    {{"type", "AudioSurface"},
                                                     {"m_ClipSetData", {{"asset", "Audio/Ground"}}},
                                                     {"m_MinImpactSpeed", 1.0}}}}});
    ASSERT_NE(ground, nullptr);
    // Makes a kinematic ball with its centre at the given height, which hangs there until its body
    // is made active. At x = 5 it is well inside the ground, which reaches 10 to each side.
    const auto ballAt = [&](float height)
    {
        return gametest::Build(m_World, m_Assets,
                               {{"name", "Ball"},
                                {"position", {5, height, 0}},
                                {"components",
                                 {{{"type", "Ball"}, {"m_MainCollider", {{"ref", "."}}}},
                                  {{"type", "Rigidbody"}, {"mass", 1.25}, {"isKinematic", true}},
                                  {{"type", "SphereCollider"}, {"radius", 0.11}}}}});
    };

    // The height equals the radius, so the ball just touches the ground.
    engine::GameObject* resting = ballAt(0.11f);
    // Lets the contact with the ground begin while the ball is still held. Any sound from that is
    // then cleared, so only the kick is judged.
    gametest::StepSeconds(m_World, 0.1);
    m_Run.Audio().ClearRecords();
    Ball* kicked = resting->GetComponent<Ball>();
    // Has to come before the force, because a kinematic body does not respond to forces.
    kicked->SetRigidbodyActive(true);
    // An impulse of 15 on a mass of 1.25 gives 12 units a second, so in half a second the ball
    // travels about 6 and is still over the ground. The push is purely horizontal and adds no
    // speed towards the ground.
    kicked->AddForce({0.0f, 0.0f, 15.0f}, engine::ForceMode::Impulse);
    gametest::StepSeconds(m_World, 0.5);
    EXPECT_TRUE(m_Run.Audio().Plays().empty()) << "kicked along the ground it was resting on";
    m_World.DestroyImmediate(*resting);

    // The ball falls 1.5 - 0.11 = 1.39. Under ordinary gravity that takes a little over half a
    // second and ends at about 5 units a second, far above the minimum of 1.
    engine::GameObject* dropped = ballAt(1.5f);
    dropped->GetComponent<Ball>()->SetRigidbodyActive(true);
    gametest::StepSeconds(m_World, 1.0);
    ASSERT_FALSE(m_Run.Audio().Plays().empty()) << "a landing from a metre and a half";
    EXPECT_EQ(m_Run.Audio().Plays()[0].Clip, "Bounce");
}
