/*
 * Plays a looping hand animation and checks that a trail under the hand emits between the clip's
 * two events and is empty outside them. The fixture hangs a tip with the trail below the hand, and
 * the hand below a hint object that can be hidden. The tests step the world in fixed frames, read
 * the clip time from the animation component and compare it with the trail's state. Hiding and
 * showing the hint is the second input: it must clear the stroke and start the gesture over.
 */
#include "scenery/TutorialTrailRenderer.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/core/World.h"
#include "engine/render/TrailRenderer.h"
#include <gtest/gtest.h>
#include <memory>

namespace
{
// The two events fall halfway through the outward and the return sweep, where the hand is at x 50,
// so points laid between them lie between x 50 and x 100.
constexpr float DrawStart = 0.25f;
constexpr float DrawEnd = 0.75f;
constexpr double Frame = 1.0 / 60.0;

/// A looping one-second gesture: the hand sweeps from x 0 to x 100 and back, drawing between
/// the two events, like the tutorial clips.
std::unique_ptr<engine::AnimationClip> Gesture()
{
    auto clip = std::make_unique<engine::AnimationClip>();
    engine::AnimationClip::Curve& hand = clip->AddCurve("");
    hand.Position.Add(0.0f, glm::vec3(0.0f));
    hand.Position.Add(0.5f, glm::vec3(100.0f, 0.0f, 0.0f));
    hand.Position.Add(1.0f, glm::vec3(0.0f));
    clip->AddEvent(DrawStart, "OnAnimationStart");
    clip->AddEvent(DrawEnd, "OnAnimationEnd");
    clip->SetLength(1.0f);
    clip->SetLooping(true);
    return clip;
}

/// A hint holding the animated hand; the trail sits on its fingertip.
class TutorialTrailRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hint stays inactive while components are attached, so they first become active
        // together, with the clip and trail settings already in place.
        m_Hint.SetActive(false);
        engine::GameObject& tip = m_World.CreateGameObject("Tip", &m_Hand.GetTransform());
        m_Trail = &tip.AddComponent<engine::TrailRenderer>();
        // Ten seconds is longer than these tests run, so points do not expire by age and an empty
        // trail means it was cleared.
        m_Trail->SetTime(10.0f);
        m_Animation = &m_Hand.AddComponent<engine::Animation>();
        m_Animation->SetClip(m_Clip.get());
        m_Hand.AddComponent<TutorialTrailRenderer>();
        m_Hint.SetActive(true);
    }

    /// Seconds into the gesture's current loop.
    float ClipTime() const { return m_Animation->Time(); }

    // Declared before the world so that it is destroyed after it: the animation gets only a raw
    // pointer to the clip.
    std::unique_ptr<engine::AnimationClip> m_Clip = Gesture();
    engine::World m_World;
    engine::GameObject& m_Hint = m_World.CreateGameObject("TutorialStage1");
    engine::GameObject& m_Hand = m_World.CreateGameObject("Hand", &m_Hint.GetTransform());
    engine::TrailRenderer* m_Trail = nullptr;
    engine::Animation* m_Animation = nullptr;
};
} // namespace

TEST_F(TutorialTrailRendererTest, TrailIsDrawnOnlyBetweenTheTwoEventsOfEveryLoop)
{
    int emittingFrames = 0;
    int loopsEnded = 0;
    bool wasEmitting = false;
    // 150 frames at 1/60 s are 2.5 s, so the run ends at clip time 0.5, in the middle of the third
    // stroke.
    for (int frame = 0; frame < 150; ++frame)
    {
        m_World.Step(Frame);
        const float t = ClipTime();
        // A frame that crosses an event may land a hair either side of it.
        const bool inside = t > DrawStart + 1e-3f && t < DrawEnd - 1e-3f;
        const bool outside = t < DrawStart - 1e-3f || t > DrawEnd + 1e-3f;
        if (inside)
        {
            EXPECT_TRUE(m_Trail->Emitting()) << "t " << t;
        }
        if (outside)
        {
            EXPECT_FALSE(m_Trail->Emitting()) << "t " << t;
            EXPECT_EQ(m_Trail->PositionCount(), 0) << "t " << t << ": the stroke vanishes at the end";
        }
        emittingFrames += m_Trail->Emitting() ? 1 : 0;
        // Counts falling edges, so the third stroke, still open when the run stops, is not
        // included.
        loopsEnded += wasEmitting && !m_Trail->Emitting() ? 1 : 0;
        wasEmitting = m_Trail->Emitting();
        for (const engine::TrailRenderer::Point& p : m_Trail->Points())
            EXPECT_GE(p.Position.x, 49.0f) << "every point was laid during the drawn part";
    }
    EXPECT_EQ(loopsEnded, 2) << "two whole loops in 2.5 s";
    // Two full strokes of 0.5 s give 30 frames each and the open third one gives 15. The tolerance
    // covers frames that land on an event.
    EXPECT_NEAR(emittingFrames, 75, 3);
}

TEST_F(TutorialTrailRendererTest, HidingTheHintMidGestureLeavesNoTrailWhenShownAgain)
{
    while (ClipTime() < 0.6f)
        m_World.Step(Frame);
    ASSERT_TRUE(m_Trail->Emitting());
    ASSERT_GT(m_Trail->PositionCount(), 5);
    const float handWhenHidden = m_Hand.GetTransform().LocalPosition().x;

    m_Hint.SetActive(false);
    EXPECT_FALSE(m_Trail->Emitting());
    EXPECT_EQ(m_Trail->PositionCount(), 0);
    EXPECT_FALSE(m_Animation->IsPlaying());

    m_Hint.SetActive(true);
    const double shownAt = m_World.GetClock().Time;
    // Ten frames last about 0.17 s, which stays short of the first event at 0.25 s if the clip
    // restarted from zero.
    for (int frame = 0; frame < 10; ++frame)
    {
        m_World.Step(Frame);
        EXPECT_LT(ClipTime(), DrawStart);
        EXPECT_FALSE(m_Trail->Emitting()) << "the gesture starts over, before its drawn part";
        EXPECT_EQ(m_Trail->PositionCount(), 0);
    }
    while (ClipTime() < 0.4f)
        m_World.Step(Frame);
    ASSERT_GT(m_Trail->PositionCount(), 0);
    const engine::TrailRenderer::Point& first = m_Trail->Points().front();
    EXPECT_GT(first.BornAt, shownAt + DrawStart - 2 * Frame);
    // The hand covers 200 units a second, about 3.3 per frame, so a tolerance of 4 allows the
    // first point to be one frame late.
    EXPECT_NEAR(first.Position.x, 50.0f, 4.0f)
        << "starts where the drawn part starts, not at " << handWhenHidden;
}

TEST_F(TutorialTrailRendererTest, AnAuthoredEmittingTrailWaitsForTheGesture)
{
    m_Hint.SetActive(false);
    // Set while the hint is hidden, as a flag saved with the scene would be; activation has to
    // switch it off again before the first event.
    m_Trail->SetEmitting(true);
    m_Hint.SetActive(true);
    m_World.Step(Frame);
    EXPECT_FALSE(m_Trail->Emitting());
    EXPECT_EQ(m_Trail->PositionCount(), 0);
}
