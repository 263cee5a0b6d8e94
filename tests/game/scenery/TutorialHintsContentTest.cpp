// The tutorial hints as authored: each hint's hand plays its gesture, draws the stroke with its
// fingertip only during the drawn part, along the hint's dotted guide, and wipes it when hidden.
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/render/TrailRenderer.h"
#include "game/ui/UiGameFixture.h"
#include "scenery/TutorialTrailRenderer.h"
#include <glm/geometric.hpp>

namespace
{
class TutorialHintsContentTest : public UiGameFixture
{
protected:
    engine::TrailRenderer& Trail(std::string_view hint)
    {
        return *Find(std::string(hint) + "/Hand/Gesture/Tip").GetComponent<engine::TrailRenderer>();
    }
    engine::Animation& Gesture(std::string_view hint)
    {
        return *Find(std::string(hint) + "/Hand/Gesture").GetComponent<engine::Animation>();
    }
    glm::vec3 Where(const std::string& path) { return Find(path).GetTransform().Position(); }
};
} // namespace

TEST_F(TutorialHintsContentTest, TheSteeringHintDrawsItsSwipeAndWipesItWhenPlayStarts)
{
    SpawnCanvas();
    Frame();
    engine::Animation& gesture = Gesture("TutorialStage1");
    ASSERT_NE(gesture.Clip(), nullptr);
    EXPECT_EQ(gesture.Clip()->Path(), "Animations/TutorialHandSwipe");
    EXPECT_TRUE(gesture.IsPlaying());
    EXPECT_NE(Find("TutorialStage1/Hand/Gesture").GetComponent<TutorialTrailRenderer>(), nullptr);
    EXPECT_FALSE(Trail("TutorialStage1").Emitting()) << "the hand rests before it swipes";

    Advance(0.6);
    EXPECT_TRUE(Trail("TutorialStage1").Emitting());
    EXPECT_GT(Trail("TutorialStage1").PositionCount(), 3);

    m_Game->StartLevel();
    Frame();
    EXPECT_FALSE(Shown("TutorialStage1"));
    EXPECT_FALSE(Trail("TutorialStage1").Emitting());
    EXPECT_EQ(Trail("TutorialStage1").PositionCount(), 0);
}

TEST_F(TutorialHintsContentTest, TheShotHintsStrokeRunsAlongItsDottedGuide)
{
    SpawnCanvas();
    Frame();
    Find("TutorialStage2").SetActive(true);
    EXPECT_EQ(Gesture("TutorialStage2").Clip()->Path(), "Animations/TutorialHandStroke");
    engine::TrailRenderer& trail = Trail("TutorialStage2");
    trail.SetTime(10.0f); // keep the whole stroke to compare it with the guide
    while (!trail.Emitting() && Now() < 1.0)
        Frame();
    ASSERT_TRUE(trail.Emitting());
    Frame();
    ASSERT_GT(trail.PositionCount(), 0);
    // Screen pixels; the canvas is drawn at half its reference size on this screen.
    EXPECT_LT(glm::distance(trail.Points().front().Position, Where("TutorialStage2/Stroke/Dot0")), 12.0f);

    while (Gesture("TutorialStage2").Time() < 0.95f)
        Frame();
    ASSERT_TRUE(trail.Emitting());
    EXPECT_LT(glm::distance(trail.Points().back().Position, Where("TutorialStage2/Stroke/Dot5")), 12.0f);
    EXPECT_GT(trail.Points().back().Position.y, trail.Points().front().Position.y + 200.0f)
        << "the shot is drawn upwards, towards the goal";

    while (Gesture("TutorialStage2").Time() < 1.2f)
        Frame();
    EXPECT_FALSE(trail.Emitting());
    EXPECT_EQ(trail.PositionCount(), 0);
}
