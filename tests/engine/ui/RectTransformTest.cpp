/*
 * Checks how anchors, pivots and the canvas scale turn authored units into screen pixels, and how
 * that holds up when code moves things. Most tests author rectangles on a canvas, run Frame for a
 * layout pass, then compare pixel positions with values worked out from the scale; the scale
 * formulas are also called directly. On the reference of 1080 x 1920 the fixture's 540 x 960
 * screen gives a scale of 0.5, which is behind most of the numbers. The middle tests let code or a
 * tween write to a Transform while layout runs. The last test places template instances.
 */
#include "UiFixture.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentFolder.h"
#include "engine/assets/Template.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include <functional>

using namespace engine;

namespace
{
struct Window
{
    int Width;
    int Height;
    // 0 fits the canvas by width and 1 by height: on 1080 x 2400 that is 1080 / 1080 = 1 or 2400 /
    // 1920 = 1.25.
    float Match;
    float ExpectedScale;
};

/// Portrait phones: the reference itself at half size, and a taller 20:9 screen matched by
/// width (wider canvas) and by height (narrower canvas).
constexpr Window Windows[] = {
    {540, 960, 0.0f, 0.5f},
    {1080, 2400, 0.0f, 1.0f},
    {1080, 2400, 1.0f, 1.25f},
};

class RectTransformTest : public UiFixture
{
protected:
    // Takes corners in canvas units, counted from the lower-left corner of the screen, and gives
    // the rectangle in pixels.
    Rect Expected(glm::vec2 minUnits, glm::vec2 maxUnits, float scale)
    {
        return Rect::FromMinMax(minUnits * scale, maxUnits * scale);
    }

    // Compares corners with a tolerance of 0.01 pixel, since scaled edges rarely come out exact,
    // and says which corner was off. The upper corner is looked at only if the lower one fits.
    static ::testing::AssertionResult Same(const Rect& actual, const Rect& expected)
    {
        auto result = Near(actual.Min, expected.Min, 0.01f);
        if (!result) return result << " (min corner)";
        result = Near(actual.Max(), expected.Max(), 0.01f);
        return result ? result : result << " (max corner)";
    }
};
} // namespace

TEST_F(RectTransformTest, AnchorsAndPivotsResolveAtEveryWindowSizeAndFollowResizes)
{
    Canvas& canvas = MakeCanvas();
    // Pinned to the top-right corner by its own top-right corner.
    RectTransform& corner = MakeRect("Corner", canvas, {1, 1}, {1, 1}, {-20, -30}, {200, 100});
    // Stretched over the whole canvas, less an inset of 20 and 30.
    RectTransform& panel = MakeRect("Panel", canvas, {0, 0}, {0.5f, 0.5f}, {0, 0}, {-40, -60});
    // MakeRect takes a single anchor point, so the stretch is set afterwards. The size of (-40,
    // -60) then means that much less than the canvas, half of it on each side.
    panel.SetAnchors({0, 0}, {1, 1});
    // Standing on the bottom edge, centred.
    RectTransform& footer = MakeRect("Footer", canvas, {0.5f, 0}, {0.5f, 0}, {0, 50}, {300, 80});
    // A strip along the bottom of the corner box, 20 high.
    RectTransform& strip = MakeRect("Strip", corner, {0, 0}, {0.5f, 0}, {0, 0}, {0, 20});
    strip.SetAnchors({0, 0}, {1, 0});

    for (const Window& window : Windows)
    {
        SCOPED_TRACE(testing::Message() << window.Width << "x" << window.Height << " match " << window.Match);
        // The canvas and its children are kept for all windows, so from the second round on they
        // have to follow a resize and not just start out right.
        Screen::SetSize(window.Width, window.Height);
        canvas.SetMatchWidthOrHeight(window.Match);
        Frame();

        const float s = window.ExpectedScale;
        EXPECT_NEAR(canvas.ScaleFactor(), s, 1e-5f);
        // The canvas size in units: 1080 x 1920 for the first window, 1080 x 2400 for the second,
        // 864 x 1920 for the third.
        const glm::vec2 units = glm::vec2(window.Width, window.Height) / s;
        EXPECT_TRUE(Near(canvas.GetRectTransform().Size(), units, 0.01f));

        const glm::vec2 cornerMax = units - glm::vec2(20, 30);
        EXPECT_TRUE(Same(corner.ScreenRect(), Expected(cornerMax - glm::vec2(200, 100), cornerMax, s)));
        EXPECT_TRUE(Same(panel.ScreenRect(), Expected({20, 30}, units - glm::vec2(20, 30), s)));
        EXPECT_TRUE(
            Same(footer.ScreenRect(), Expected({units.x / 2 - 150, 50}, {units.x / 2 + 150, 130}, s)));
        const glm::vec2 cornerMin = cornerMax - glm::vec2(200, 100);
        // The strip is anchored to the corner box and not to the canvas, so it takes its width of
        // 200 from that box and moves along with it.
        EXPECT_TRUE(Same(strip.ScreenRect(), Expected(cornerMin, {cornerMax.x, cornerMin.y + 20}, s)));
        // The Transform carries the pivot, in pixels.
        EXPECT_TRUE(Near(glm::vec2(corner.GetTransform().Position()), cornerMax * s, 0.01f));
    }
}

TEST_F(RectTransformTest, ScaleFactorBlendsWidthAndHeightInLogSpace)
{
    // A screen twice as wide and half as tall as the reference scales by 1 halfway.
    EXPECT_NEAR(Canvas::ScaleFactorFor({2160, 960}, {1080, 1920}, 0.5f), 1.0f, 1e-5f);
    EXPECT_NEAR(Canvas::ScaleFactorFor({2160, 960}, {1080, 1920}, 0.0f), 2.0f, 1e-5f);
    EXPECT_NEAR(Canvas::ScaleFactorFor({2160, 960}, {1080, 1920}, 1.0f), 0.5f, 1e-5f);
    EXPECT_EQ(Canvas::ScaleFactorFor({2160, 960}, {0, 1920}, 0.5f), 1.0f)
        << "a zero reference must not divide by zero";
}

TEST_F(RectTransformTest, ExpandKeepsTheWholeReferenceOnScreenAndShrinkFillsTheScreenWithIt)
{
    struct Case
    {
        glm::vec2 Screen;
        float Expand;
        float Shrink;
    };
    // A tall phone, the reference, a tablet and a landscape window.
    const Case cases[] = {{{1080, 2400}, 1.0f, 1.25f},
                          {{540, 960}, 0.5f, 0.5f},
                          {{1536, 2048}, 2048.0f / 1920.0f, 1536.0f / 1080.0f},
                          {{1920, 1080}, 1080.0f / 1920.0f, 1920.0f / 1080.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Screen.x << "x" << c.Screen.y);
        // The last argument is the width-or-height blend, which these modes ignore: 0 would mean
        // the width, yet the tablet's expected scale comes from its height.
        const float expand =
            Canvas::ScaleFactorFor(c.Screen, {1080, 1920}, Canvas::ScreenMatchMode::Expand, 0.0f);
        const float shrink =
            Canvas::ScaleFactorFor(c.Screen, {1080, 1920}, Canvas::ScreenMatchMode::Shrink, 0.0f);
        EXPECT_NEAR(expand, c.Expand, 1e-5f);
        EXPECT_NEAR(shrink, c.Shrink, 1e-5f);
        // Dividing the screen by the scale gives the canvas in units, which must cover the
        // reference both ways. The tablet comes to 1440 x 1920.
        const glm::vec2 expanded = c.Screen / expand;
        EXPECT_GE(expanded.x, 1080.0f - 0.01f);
        EXPECT_GE(expanded.y, 1920.0f - 0.01f);
    }
    EXPECT_NEAR(
        Canvas::ScaleFactorFor({1920, 1080}, {1080, 1920}, Canvas::ScreenMatchMode::MatchWidthOrHeight, 1.0f),
        0.5625f, 1e-5f)
        << "the blend stays what it was";
}

TEST_F(RectTransformTest, TheCanvasIsFittedToTheScreenAgainWhenMovedOrSetUpAnew)
{
    // The layout pass leaves a canvas that nothing changed as it was; anything that did change
    // it is undone or followed on the next frame. The fixture's screen is 540 x 960.
    struct Case
    {
        const char* Name;
        std::function<void(Canvas&)> Change;
        float Scale;
    };
    // The first two changes are undone by layout, so their scale is the usual 0.5. The third
    // changes the settings, and 960 / 480 gives 2. Expanding gives 0.5 again, because both ratios
    // are equal on this screen.
    const Case cases[] = {
        {"moved by code",
         [](Canvas& c) {
             c.GetTransform().SetPosition({5, 7, 0});
         },
         0.5f},
        {"scaled by code",
         [](Canvas& c) {
             c.GetTransform().SetLocalScale({2, 2, 1});
         },
         0.5f},
        {"matched by height on a smaller reference",
         [](Canvas& c)
         {
             c.SetReferenceResolution({540, 480});
             c.SetMatchWidthOrHeight(1.0f);
         },
         2.0f},
        {"expanding", [](Canvas& c) { c.SetMatchMode(Canvas::ScreenMatchMode::Expand); }, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Canvas& canvas = MakeCanvas("Case");
        // Lets the canvas settle first, so that the next frame has only the change as a reason to
        // fit it again.
        Frame();
        c.Change(canvas);
        Frame();
        EXPECT_FLOAT_EQ(canvas.ScaleFactor(), c.Scale);
        // Half of 540 x 960: the canvas is centred on the screen again, whatever the code did to
        // it.
        EXPECT_TRUE(Near(glm::vec2(canvas.GetTransform().Position()), {270, 480}));
        EXPECT_TRUE(Near(glm::vec2(canvas.GetTransform().LossyScale()), glm::vec2(c.Scale)));
        EXPECT_TRUE(Near(canvas.GetRectTransform().Size(), glm::vec2(540, 960) / c.Scale));
        m_World.DestroyImmediate(canvas.GetGameObject());
    }
}

TEST_F(RectTransformTest, MovingTheTransformBecomesTheAnchoredPositionAndSurvivesLayout)
{
    Canvas& canvas = MakeCanvas();
    RectTransform& coin = MakeRect("Coin", canvas, {1, 0}, {0.5f, 0.5f}, {-100, 100}, {80, 80});
    Frame();

    // Game code (a tween) moves the coin in pixels; layout must not snap it back.
    coin.GetTransform().SetPosition({100, 200, 0});
    // Pixel (100, 200) is (200, 400) in units, and the anchor is the lower-right corner at (1080,
    // 0), so the offset becomes (-880, 400). It is right before any frame has run.
    EXPECT_TRUE(Near(coin.AnchoredPosition(), glm::vec2(200, 400) - glm::vec2(1080, 0)));
    Frame();
    // A second frame shows that the place is stable, and not just spared by the first layout after
    // the move.
    Frame();
    EXPECT_TRUE(Near(glm::vec2(coin.GetTransform().Position()), {100, 200}));

    // From then on it stays anchored with the adopted offset: a wider screen moves it right.
    Screen::SetSize(1080, 960);
    Frame();
    // Read back instead of written out, so the expected place follows from whatever scale the
    // canvas chose for this wider screen.
    const float s = canvas.ScaleFactor();
    const glm::vec2 expected =
        (canvas.GetRectTransform().Size() * glm::vec2(1, 0) + coin.AnchoredPosition()) * s;
    EXPECT_TRUE(Near(glm::vec2(coin.GetTransform().Position()), expected, 0.01f));
}

TEST_F(RectTransformTest, ACoinTweenedToALabelArrivesThereWhileLayoutRuns)
{
    Canvas& canvas = MakeCanvas();
    RectTransform& window = MakeRect("Window", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -200}, {800, 600});
    RectTransform& spawn = MakeRect("Spawn", window, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform& label = MakeRect("Coins", canvas, {1, 1}, {1, 1}, {-120, -80}, {200, 80});
    Frame();
    // Made after the frame, so its first layout comes while the tween is already moving it. Its
    // parent is a different one from the label's, which is why the target is a world position.
    RectTransform& coin = MakeRect("Coin", spawn, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80});
    const glm::vec3 target = label.GetTransform().Position();
    bool landed = false;
    Tween::Move(coin.GetTransform(), target, 0.5f)
        .OnComplete(Delegate<void()>::FromCallable([&landed] { landed = true; }));
    glm::vec2 previous = glm::vec2(coin.GetTransform().Position());
    // The limit keeps a tween that never completes from hanging the test; the check after the loop
    // then reports it.
    for (int frame = 0; frame < 70 && !landed; ++frame)
    {
        Frame();
        const glm::vec2 now(coin.GetTransform().Position());
        // Measures progress by the distance to the target, which may not grow from one frame to
        // the next beyond a small rounding allowance.
        EXPECT_LE(glm::distance(now, glm::vec2(target)), glm::distance(previous, glm::vec2(target)) + 1e-3f)
            << "the layout must not pull the coin back towards its anchors";
        previous = now;
    }
    EXPECT_TRUE(landed);
    // One more layout after the tween has let go: the coin must stay where it landed.
    Frame();
    EXPECT_TRUE(Near(glm::vec2(coin.GetTransform().Position()), glm::vec2(target)));
}

TEST_F(RectTransformTest, AMovedObjectsChildrenArePlacedAgainWhenWhatPlacesThemChanged)
{
    // Layout leaves the children of an object that only moved where they are: they are placed by
    // its rectangle, not by where it stands. Each case moves the parent as a tween does and
    // changes something else in the same frame; the child sits in the parent's top-right corner.
    struct Case
    {
        const char* Name;
        bool ParentIsUi;
        std::function<void(GameObject& parent, RectTransform& child)> Change;
        glm::vec2 ChildLocal;
    };
    // The expected place is the parent's upper-right corner seen from its centre, so half its
    // size: (100, 50) for 200 x 100 and (150, 100) for 300 x 200. The child moved by code keeps
    // the place it was given.
    const Case cases[] = {
        {"nothing else", true, [](GameObject&, RectTransform&) {}, {100, 50}},
        {"the parent is resized",
         true,
         [](GameObject& parent, RectTransform&) {
             parent.GetComponent<RectTransform>()->SetSizeDelta({300, 200});
         },
         {150, 100}},
        {"the parent becomes a UI object (100 x 100)",
         false,
         [](GameObject& parent, RectTransform&) { parent.AddComponent<RectTransform>(); },
         {50, 50}},
        {"the child is moved by code",
         true,
         [](GameObject&, RectTransform& child) {
             child.GetTransform().SetLocalPosition({10, 20, 0});
         },
         {10, 20}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Canvas& canvas = MakeCanvas("Case");
        GameObject& parent =
            c.ParentIsUi
                ? MakeRect("Parent", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}).GetGameObject()
                : m_World.CreateGameObject("Parent", &canvas.GetTransform());
        RectTransform& child = MakeRect("Child", parent.GetTransform(), {1, 1}, {1, 1}, {0, 0}, {40, 40});
        Frame();
        // The move and the change fall between the same two frames, so layout meets both at once
        // and must not take it for a mere move.
        parent.GetTransform().SetLocalPosition(parent.GetTransform().LocalPosition() + glm::vec3(30, -40, 0));
        c.Change(parent, child);
        Frame();
        EXPECT_TRUE(Near(glm::vec2(child.GetTransform().LocalPosition()), c.ChildLocal));
        // The child's offset is in units and the parent's position in pixels, so only the offset
        // is scaled.
        EXPECT_TRUE(Near(glm::vec2(child.GetTransform().Position()),
                         glm::vec2(parent.GetTransform().Position()) + c.ChildLocal * canvas.ScaleFactor()));
        m_World.DestroyImmediate(canvas.GetGameObject());
    }
}

TEST_F(RectTransformTest, SetSizeKeepsAnchorsAndSetRectInParentPlacesExactly)
{
    Canvas& canvas = MakeCanvas();
    RectTransform& bar = MakeRect("Bar", canvas, {0, 0}, {0, 0}, {0, 0}, {0, 40});
    // The anchors span half of the 1080-unit width, so a width difference of 0 gives 540.
    // Vertically they meet, so there the size is simply the authored 40.
    bar.SetAnchors({0.25f, 0.5f}, {0.75f, 0.5f});
    Frame();
    EXPECT_TRUE(Near(bar.Size(), {540, 40}));
    bar.SetSize({600, 50});
    EXPECT_TRUE(Near(bar.Size(), {600, 50}));
    // The setter works out the difference from the anchors: 600 less 540 leaves 60 across, while
    // the height of 50 goes in as it is. No frame is needed for it to show.
    EXPECT_TRUE(Near(bar.SizeDelta(), {60, 50}));

    bar.SetRectInParent({{-500, 100}, {300, 20}});
    const Rect local = bar.GetRect();
    // Adding the rectangle's own corner to the pivot's place gives the lower-left corner in the
    // parent, so the check does not depend on the pivot.
    EXPECT_TRUE(Near(glm::vec2(bar.GetTransform().LocalPosition()) + local.Min, {-500, 100}));
    EXPECT_TRUE(Near(local.Size, {300, 20}));
}

TEST_F(RectTransformTest, PointTestsFollowRotationAndScale)
{
    Canvas& canvas = MakeCanvas();
    RectTransform& box = MakeRect("Box", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100});
    Frame();
    // 400 x 100 units at half scale: 200 x 50 pixels around the screen centre (270, 480).
    EXPECT_TRUE(box.ContainsScreenPoint({360, 480}));
    EXPECT_FALSE(box.ContainsScreenPoint({270, 530}));
    // Turned by 90 degrees the box covers 245 to 295 across and 380 to 580 upwards, so the two
    // kinds of points change sides. The test sees it without a frame in between.
    box.GetTransform().SetLocalEulerAngles({0, 0, 90});
    EXPECT_FALSE(box.ContainsScreenPoint({360, 480}));
    EXPECT_TRUE(box.ContainsScreenPoint({270, 560}));
    box.GetTransform().SetLocalEulerAngles({0, 0, 0});
    // Twice as wide, the box covers 70 to 470 pixels across.
    box.GetTransform().SetLocalScale({2, 1, 1});
    EXPECT_TRUE(box.ContainsScreenPoint({460, 480}));
    // 200 pixels right of the centre, divided by the canvas scale of 0.5 and the box's own 2, is
    // 200 local units: its right edge.
    EXPECT_TRUE(Near(box.ScreenToLocal({470, 480}), {200, 0}));
}

namespace
{
class RectTemplateTest : public RectTransformTest
{
protected:
    // Must stay declared above m_Database, which is constructed from this folder's root and should
    // be gone before the folder is.
    ContentFolder m_Content;
    AssetDatabase m_Database{m_Content.Root()};
};
} // namespace

TEST_F(RectTemplateTest, InstantiatingAtAWorldPositionWinsOverTheAuthoredAnchoredPosition)
{
    const Template coin(nlohmann::json::parse(R"({"name": "Coin",
        "components": [{"type": "RectTransform", "anchoredPosition": [300, 200], "sizeDelta": [80, 80]},
                       {"type": "Image"}],
        "children": [{"name": "Shine", "components": [{"type": "RectTransform", "anchoredPosition": [10, 0]}]}]})"),
                        m_Database);
    Canvas& canvas = MakeCanvas();
    RectTransform& spawn = MakeRect("Spawn", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {-200, -300}, {400, 400});
    // With the pivot in the lower-left corner, the spawn point's position is no longer its centre,
    // so an instance placed by position and one placed by anchors end up apart.
    spawn.SetPivot({0, 0});
    Frame();
    const glm::vec3 spawnPosition = spawn.GetTransform().Position();

    Template::Placement placement;
    placement.Parent = &spawn.GetTransform();
    // A world position, so in pixels here, unlike the anchored positions in the JSON, which are in
    // canvas units.
    placement.Position = spawnPosition;
    GameObject* placed = coin.Instantiate(m_World, placement);
    GameObject* authored = coin.Instantiate(m_World, &spawn.GetTransform());
    // An image whose RectTransform is added for it has no authored place: the placement holds.
    const Template plain(nlohmann::json::parse(R"({"name": "Plain", "components": [{"type": "Image"}]})"),
                         m_Database);
    GameObject* plainPlaced = plain.Instantiate(m_World, placement);
    // All three are dereferenced below, so the test stops here if one was not made.
    ASSERT_TRUE(placed && authored && plainPlaced);
    // The placement has to survive a layout pass too, which would bring back the authored offset
    // if that were still in force.
    Frame();
    EXPECT_TRUE(Near(glm::vec2(plainPlaced->GetTransform().Position()), glm::vec2(spawnPosition)));

    EXPECT_TRUE(Near(glm::vec2(placed->GetTransform().Position()), glm::vec2(spawnPosition)));
    const Transform* shine = placed->GetTransform().Find("Shine");
    ASSERT_NE(shine, nullptr);
    // The child's authored 10 units come to 5 pixels at half scale.
    EXPECT_TRUE(Near(glm::vec2(shine->Position()), glm::vec2(spawnPosition) + glm::vec2(5, 0)))
        << "children keep their authored places";
    // Without a placement the authored position holds: centre anchors of a 400-unit box with
    // its pivot at the bottom-left put the reference 200 units up and right of the spawn point.
    EXPECT_TRUE(Near(glm::vec2(authored->GetTransform().Position()),
                     glm::vec2(spawnPosition) + (glm::vec2(200, 200) + glm::vec2(300, 200)) * 0.5f));
}
