/*
 * Feeds scripted pointer strokes to a line drawer and checks the world-space path it reports, as
 * well as the brush that shows the stroke. A press produces the started event, movement adds
 * points to the current line, and a release produces the completed event with the whole path. The
 * tests queue pointer events first and then step enough frames for the queue to play out. Both
 * events are recorded by the fixture, so a dropped stroke shows up as a start without a
 * completion.
 */
#include "kick/LineDrawer.h"
#include "engine/render/LineRenderer.h"
#include "game/kick/KickFixture.h"
#include <cmath>
#include <vector>

namespace
{
using kicktest::FrameTime;

/// A drawer on its own (no kick controller) that draws through a camera turned off every axis,
/// with everything it reports recorded.
class LineDrawerTest : public kicktest::KickFixture
{
protected:
    void SetUp() override
    {
        // Without the controller, BuildScene sets the camera back to this pose after its first
        // step, so the view stays fixed while a stroke is drawn.
        kicktest::SceneOptions options;
        options.Controller = false;
        options.CameraPosition = {1.5f, 2.5f, -4.0f};
        options.CameraRotation = {25.0f, 35.0f, 5.0f};
        BuildScene(options);
        m_Drawer->OnDrawStarted().Add({this, &LineDrawerTest::OnStarted});
        m_Drawer->OnDrawCompleted().Add({this, &LineDrawerTest::OnCompleted});
    }

    void OnStarted(glm::vec3 point) { m_Started.push_back(point); }
    void OnCompleted(const std::vector<glm::vec3>& path) { m_Completed.push_back(path); }

    /// Signed distance of a point from the camera along the camera's view.
    float DepthOf(const glm::vec3& point) const
    {
        const engine::Transform& view = m_Camera->GetTransform();
        // Projecting onto the view direction gives every point of a plane facing the camera the
        // same value, which the straight-line distance would not.
        return glm::dot(point - view.Position(), view.Forward());
    }

    std::vector<glm::vec3> m_Started;
    std::vector<std::vector<glm::vec3>> m_Completed;
};
} // namespace

TEST_F(LineDrawerTest, AStrokeLiesOnThePlaneFiveUnitsAheadOfTheCameraAndFollowsThePointer)
{
    // The press lands on frame 1, the moves end on frames 31 and 51, and the release comes on
    // frame 52, so 60 frames play the whole stroke.
    Press({0.2f, 0.8f});
    MoveTo({0.7f, 0.3f}, 30);
    MoveTo({0.5f, 0.1f}, 20);
    Release();
    Frames(60);

    ASSERT_EQ(m_Started.size(), 1u);
    ASSERT_EQ(m_Completed.size(), 1u);
    const std::vector<glm::vec3>& path = m_Completed[0];
    ASSERT_GT(path.size(), 10u);
    EXPECT_EQ(path.front(), m_Started[0]);
    const engine::Camera& camera = *m_Camera->Camera();
    const glm::vec2 screen(540.0f, 960.0f);
    for (std::size_t i = 0; i < path.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(DepthOf(path[i]), 5.0f, 1e-3f);
        if (i > 0)
        {
            EXPECT_GT(glm::distance(path[i], path[i - 1]), 0.1f);
        }
    }
    // The ends are where the pointer went down and where it was let go.
    const glm::vec3 first = camera.WorldToScreenPoint(path.front());
    // The last leg covers about 220 pixels in 20 frames, some 0.066 units a frame, so a point is
    // added every second frame and the twentieth lands on the end position. An odd number of
    // frames there could leave the last point one frame short of the release.
    const glm::vec3 last = camera.WorldToScreenPoint(path.back());
    EXPECT_NEAR(first.x, 0.2f * screen.x, 0.5f);
    // Pointer fractions count y from the top but screen points count it from the bottom, so 0.8
    // becomes 0.2 here and 0.1 becomes 0.9 below.
    EXPECT_NEAR(first.y, 0.2f * screen.y, 0.5f);
    EXPECT_NEAR(last.x, 0.5f * screen.x, 0.5f);
    EXPECT_NEAR(last.y, 0.9f * screen.y, 0.5f);
    EXPECT_EQ(m_Drawer->CurrentLine(), nullptr);
}

TEST_F(LineDrawerTest, APressAndReleaseWithoutMovementReportOnePoint)
{
    Press({0.4f, 0.6f});
    Release();
    Frames(3);
    ASSERT_EQ(m_Started.size(), 1u);
    ASSERT_EQ(m_Completed.size(), 1u);
    ASSERT_EQ(m_Completed[0].size(), 1u);
    EXPECT_EQ(m_Completed[0][0], m_Started[0]);
}

TEST_F(LineDrawerTest, AMovementAddsAPointOnlyWhenItGoesFurtherThanATenthOfAUnit)
{
    // On the plane 5 units ahead a 960-pixel screen spans 2·5·tan 30° ≈ 5.77 units, 0.006 per pixel.
    const struct
    {
        float Pixels;
        // Expected path length including the press. At 0.006 units per pixel, 14 pixels are about
        // 0.084 units and add nothing, while 20 pixels are about 0.12 and add a point. The
        // 40-pixel jump is 0.24 units in a single frame and still adds one point, as nothing is
        // filled in between.
        std::size_t Points;
    } cases[] = {{6.0f, 1}, {14.0f, 1}, {20.0f, 2}, {40.0f, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Pixels);
        // The recorder is shared by all cases, and each one expects exactly one completed stroke.
        m_Completed.clear();
        Press({0.5f, 0.5f});
        MoveTo({0.5f, 0.5f - c.Pixels / 960.0f}, 1);
        Release();
        Frames(4);
        ASSERT_EQ(m_Completed.size(), 1u);
        EXPECT_EQ(m_Completed[0].size(), c.Points);
    }
}

TEST_F(LineDrawerTest, AStrokePastThePointLimitKeepsItsNewestPointsInDrawingOrder)
{
    ASSERT_EQ(m_Drawer->MaxPositionCount(), 50);
    // Up and down the screen in steps of 0.03 of its height (about 0.17 units), so every frame adds a point.
    Press({0.5f, 0.1f});
    // Three legs of 25 moves and one of 5 make 80 moves, each 0.03 of the height.
    MoveTo({0.5f, 0.85f}, 25);
    MoveTo({0.5f, 0.1f}, 25);
    MoveTo({0.5f, 0.85f}, 25);
    MoveTo({0.5f, 0.7f}, 5);
    std::vector<glm::vec3> drawn;
    for (int i = 0; i < 90 && m_Completed.empty(); ++i)
    {
        Frame();
        const engine::LineRenderer* line = m_Drawer->CurrentLine();
        // Collects the newest point whenever it changes, which keeps the full history that the
        // drawer itself cuts to 50. The frames after the last move leave the pointer still and add
        // nothing.
        if (line && (drawn.empty() || line->GetPosition(line->PositionCount() - 1) != drawn.back()))
            drawn.push_back(line->GetPosition(line->PositionCount() - 1));
        if (line)
        {
            EXPECT_LE(line->PositionCount(), 50);
        }
    }
    Release();
    Frames(3);

    ASSERT_EQ(drawn.size(), 81u) << "the press and 80 moves";
    ASSERT_EQ(m_Completed.size(), 1u);
    const std::vector<glm::vec3>& path = m_Completed[0];
    ASSERT_EQ(path.size(), 50u);
    EXPECT_NE(path.front(), m_Started[0]);
    // Of the 81 points the first 31 are dropped, so the path starts in the middle of the stroke
    // and must match the last 50 in order.
    EXPECT_EQ(path, std::vector<glm::vec3>(drawn.end() - 50, drawn.end()));
}

TEST_F(LineDrawerTest, APressMadeWhileDisabledIsNoStrokeButTheNextPressIs)
{
    m_Drawer->SetEnabled(false);
    Press({0.3f, 0.7f});
    Frames(2);
    m_Drawer->SetEnabled(true);
    // The pointer is still down from the ignored press, so this checks that a held pointer does
    // not begin a stroke once the drawer is enabled again.
    MoveTo({0.6f, 0.2f}, 10);
    Release();
    Frames(15);
    EXPECT_TRUE(m_Started.empty());
    EXPECT_TRUE(m_Completed.empty());
    EXPECT_EQ(m_Drawer->CurrentLine(), nullptr);

    Press({0.3f, 0.7f});
    Release();
    Frames(3);
    EXPECT_EQ(m_Started.size(), 1u);
    EXPECT_EQ(m_Completed.size(), 1u);
}

TEST_F(LineDrawerTest, DisablingMidStrokeDropsItSoItsReleaseReportsNothing)
{
    Press({0.3f, 0.7f});
    MoveTo({0.5f, 0.5f}, 10);
    // Stops partway through the ten-frame move, so the stroke is still open when the drawer is
    // disabled.
    Frames(5);
    ASSERT_NE(m_Drawer->CurrentLine(), nullptr);
    engine::GameObject* brush = &m_Drawer->CurrentLine()->GetGameObject();
    // The reference lets the check below accept a brush that was destroyed as well as one that was
    // only deactivated.
    const engine::Ref<engine::GameObject> brushRef(brush);
    m_Drawer->SetEnabled(false);
    Frame();
    EXPECT_FALSE(brushRef && brushRef->ActiveInHierarchy()) << "the unfinished line is taken off the screen";
    m_Drawer->SetEnabled(true);
    Release();
    Frames(10);
    EXPECT_EQ(m_Started.size(), 1u);
    EXPECT_TRUE(m_Completed.empty());
}

TEST_F(LineDrawerTest, AStrokesBrushShowsUntilTheEndOfTheFrameOfTheReleaseAndThenShowsTheNextStroke)
{
    Press({0.3f, 0.7f});
    MoveTo({0.5f, 0.5f}, 10);
    Frames(12);
    const engine::LineRenderer* line = m_Drawer->CurrentLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetTransform().Parent(), nullptr) << "at the top of the scene";
    EXPECT_NEAR(line->StartWidth(), 0.04f, 1e-6f);
    EXPECT_LT(line->StartColor().w, 1.0f);
    const engine::Ref<engine::GameObject> brush(&line->GetGameObject());
    // Counted while the first brush exists, so an equal count during the second stroke means that
    // no further object was made.
    const std::size_t objects = m_World.ObjectCount();

    // Drawn in the frame of the release, gone from the next one on.
    struct DrawWatch
    {
        engine::Ref<engine::GameObject> Brush;
        bool Shown = false;
        void OnRender() { Shown = Brush && Brush->ActiveInHierarchy(); }
    } watch{brush};
    m_World.Phase(engine::FramePhase::Render).Add({&watch, &DrawWatch::OnRender});
    Release();
    Frame();
    // The watch is a local variable, so its listener must not outlive this test.
    m_World.Phase(engine::FramePhase::Render).Remove({&watch, &DrawWatch::OnRender});
    Frame();
    ASSERT_EQ(m_Completed.size(), 1u);
    EXPECT_TRUE(watch.Shown) << "the finished stroke is drawn in the frame of its release";
    EXPECT_EQ(m_Drawer->CurrentLine(), nullptr);
    EXPECT_FALSE(brush && brush->ActiveInHierarchy());

    // The next stroke is drawn with the same brush, from its own first point: nothing is built.
    Press({0.6f, 0.4f});
    Frame();
    ASSERT_NE(m_Drawer->CurrentLine(), nullptr);
    EXPECT_EQ(&m_Drawer->CurrentLine()->GetGameObject(), brush.Get());
    EXPECT_TRUE(brush->ActiveInHierarchy());
    // A single point shows that the reused line was cleared of the first stroke's points.
    EXPECT_EQ(m_Drawer->CurrentLine()->PositionCount(), 1);
    EXPECT_EQ(m_World.ObjectCount(), objects);
    Release();
    Frames(2);
    ASSERT_EQ(m_Completed.size(), 2u);
    EXPECT_EQ(m_Completed[1].size(), 1u);
}
