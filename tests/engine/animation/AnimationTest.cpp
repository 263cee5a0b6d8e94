/*
 * Plays one clip with the Animation component on a small object tree and checks position, finger
 * rotation and the events raised. Gesture builds the clip, AddAnimation puts it on the object, and
 * World::Step moves time on. TestTrail receives the clip's events by name and writes them to
 * g_Trail, so a test can compare the order of calls as well as the pose.
 */
#include "engine/animation/Animation.h"
#include "AnimationRig.h"
#include "engine/reflect/Reflect.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace
{

// Global because the component has no link back to the test that reads it. SetUp empties it, or
// entries from one test would show up in the next.
std::vector<std::string> g_Trail;

/// Stands in for the tutorial trail: the gesture clip calls these.
class TestTrail : public Component
{
public:
    void OnAnimationStart() { g_Trail.push_back("start"); }
    void OnAnimationEnd() { g_Trail.push_back("end"); }
    static void Reflect(TypeBuilder<TestTrail>& t)
    {
        // The clip's events find their method by these names, so they must match the names given
        // to AddEvent.
        t.Operation<&TestTrail::OnAnimationStart>("OnAnimationStart")
            .Operation<&TestTrail::OnAnimationEnd>("OnAnimationEnd");
    }
};
const Registrar<TestTrail> TrailRegistration("TestTrail");

/// A one-second sweep of the object itself from x 0 to x 1, with the gesture's two events.
std::unique_ptr<AnimationClip> Gesture(bool loop)
{
    auto clip = std::make_unique<AnimationClip>();
    AnimationClip::Curve& self = clip->AddCurve("");
    self.Position.Add(0.0f, glm::vec3(0.0f));
    self.Position.Add(1.0f, glm::vec3(1.0f, 0.0f, 0.0f));
    // A path of object names below the animated object; SetUp makes "Hand" and "Finger" to match
    // it.
    AnimationClip::Curve& finger = clip->AddCurve("Hand/Finger");
    finger.Rotation.Add(0.0f, rig::Roll(0));
    finger.Rotation.Add(1.0f, rig::Roll(40));
    clip->AddEvent(0.0f, "OnAnimationStart");
    clip->AddEvent(1.0f, "OnAnimationEnd");
    clip->SetLooping(loop);
    return clip;
}

class AnimationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Trail.clear();
        GameObject& hand = m_World.CreateGameObject("Hand", &m_Gesture.GetTransform());
        m_Finger = &m_World.CreateGameObject("Finger", &hand.GetTransform()).GetTransform();
        m_Gesture.AddComponent<TestTrail>();
    }

    /// Added while the object is inactive, so the clip is in place when it first enables.
    Animation& AddAnimation(const AnimationClip& clip)
    {
        m_Gesture.SetActive(false);
        Animation& animation = m_Gesture.AddComponent<Animation>();
        animation.SetClip(&clip);
        m_Gesture.SetActive(true);
        return animation;
    }

    float X() const { return m_Gesture.GetTransform().LocalPosition().x; }

    World m_World;
    // Must stay below m_World, since members are initialised in the order they are declared and
    // this one is made by the world.
    GameObject& m_Gesture = m_World.CreateGameObject("Gesture");
    Transform* m_Finger = nullptr;
};

} // namespace

TEST_F(AnimationTest, PlaysItsClipWhenEnabledLoopsWithItsEventsAndStops)
{
    const auto clip = Gesture(true);
    Animation& animation = AddAnimation(*clip);
    EXPECT_TRUE(animation.IsPlaying());

    m_World.Step(0.25);
    EXPECT_NEAR(X(), 0.25f, 1e-5f);
    // A quarter of the way through, the finger has turned a quarter of its 40 degrees.
    EXPECT_NEAR(rig::AngleBetween(m_Finger->LocalRotation(), rig::Roll(10)), 0.0f, 0.1f);
    EXPECT_EQ(g_Trail, (std::vector<std::string>{"start"}));
    // Five frames make 1.25 s: the clip passes its end event at 1, starts again and stands at
    // 0.25.
    for (int i = 0; i < 4; ++i)
        m_World.Step(0.25);
    EXPECT_NEAR(X(), 0.25f, 1e-5f) << "a loop later";
    EXPECT_EQ(g_Trail, (std::vector<std::string>{"start", "end", "start"}));

    animation.Stop();
    // A whole second passes after Stop, yet neither the pose nor the trail changes.
    m_World.Step(1.0);
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_NEAR(X(), 0.25f, 1e-5f);
    EXPECT_EQ(g_Trail.size(), 3u);

    // Hidden and shown again: from the start, with a fresh start event.
    m_Gesture.SetActive(false);
    m_Gesture.SetActive(true);
    m_World.Step(0.5);
    EXPECT_NEAR(X(), 0.5f, 1e-5f);
    EXPECT_EQ(g_Trail.size(), 4u);
}

TEST_F(AnimationTest, ClipThatDoesNotLoopStopsAtItsEndHoldingTheLastPose)
{
    const auto clip = Gesture(false);
    Animation& animation = AddAnimation(*clip);
    // Six frames make 1.8 s, well past the end, so a clip that wrapped would stand at 0.8.
    for (int i = 0; i < 6; ++i)
        m_World.Step(0.3);
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_NEAR(X(), 1.0f, 1e-5f);
    EXPECT_EQ(g_Trail, (std::vector<std::string>{"start", "end"}));

    // Play after the end starts over from 0 and raises the start event again.
    animation.Play();
    m_World.Step(0.3);
    EXPECT_NEAR(X(), 0.3f, 1e-5f);
    EXPECT_EQ(g_Trail, (std::vector<std::string>{"start", "end", "start"}));
}
