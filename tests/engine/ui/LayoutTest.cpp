/*
 * Checks where layout groups and fitters put their children and what size they give them, mostly
 * inside one fixed container. A test adds a group to the container, adds children, runs Frame so
 * that layout happens, then compares each child's rectangle in the container's space with numbers
 * worked out by hand. The later tests nest groups, so that sizes travel up to a parent before
 * places travel down. The last one calls the canvas's own layout, drawing and hit test directly,
 * to see them in the middle of a frame.
 */
#include "UiFixture.h"
#include "engine/core/Transform.h"
#include "engine/ui/ColumnFitter.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include <algorithm>

using namespace engine;

namespace
{
/// A 600 x 400 container in the middle of the canvas; children are placed in its local space,
/// whose rectangle runs from (-300, -200) to (300, 200).
class LayoutTest : public UiFixture
{
protected:
    LayoutTest()
        : m_Container(MakeRect("Container", m_Canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 400}))
    {
    }

    // Children start centred in the container, so one that layout leaves alone is easy to tell
    // from one that was placed.
    RectTransform& Child(std::string_view name, glm::vec2 size)
    {
        return MakeRect(name, m_Container, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
    }
    /// The child's rectangle in the container's local space.
    static Rect InParent(const RectTransform& child)
    {
        const Rect own = child.GetRect();
        return {glm::vec2(child.GetTransform().LocalPosition()) + own.Min, own.Size};
    }

    // Must stay declared above m_Container: members are initialised in declaration order, and the
    // container is made on this canvas.
    Canvas& m_Canvas = MakeCanvas();
    RectTransform& m_Container;
};
} // namespace

TEST_F(LayoutTest, HorizontalGroupPlacesChildrenInChildOrderSkippingInactiveOnes)
{
    auto& group = m_Container.GetGameObject().AddComponent<HorizontalLayoutGroup>();
    // The order is left, right, top, bottom: 10 moves the first child to -290, and 20 lowers the
    // top edge from 200 to 180.
    group.SetPadding({10, 0, 20, 0});
    group.SetSpacing(20);
    RectTransform& a = Child("A", {100, 50});
    RectTransform& b = Child("B", {150, 60});
    RectTransform& hidden = Child("Hidden", {80, 50});
    RectTransform& ignored = Child("Ignored", {70, 50});
    RectTransform& c = Child("C", {50, 40});
    hidden.GetGameObject().SetActive(false);
    ignored.GetGameObject().AddComponent<LayoutElement>().SetIgnoreLayout(true);
    Frame();

    const float top = 200 - 20;
    // Each child starts 20 after the one before ends: A covers -290 to -190, B -170 to -20, and C
    // begins at 0. The hidden and the ignored child leave no gap, and each child hangs from the
    // top line at its own height.
    EXPECT_EQ(InParent(a), (Rect{{-290, top - 50}, {100, 50}}));
    EXPECT_EQ(InParent(b), (Rect{{-170, top - 60}, {150, 60}}));
    EXPECT_EQ(InParent(c), (Rect{{0, top - 40}, {50, 40}}));
    // A 70 x 50 box still centred on the container has its corner at (-35, -25).
    EXPECT_EQ(InParent(ignored).Min, glm::vec2(-35, -25)) << "an ignored child stays where it was";

    // Sibling order is the order: moving C first moves it to the left edge.
    c.GetTransform().SetSiblingIndex(0);
    hidden.GetGameObject().SetActive(true);
    Frame();
    // C now covers -290 to -240, A -220 to -120 and B -100 to 50, so the child shown again begins
    // at 70.
    EXPECT_EQ(InParent(c).Min.x, -290.0f);
    EXPECT_EQ(InParent(a).Min.x, -220.0f);
    EXPECT_EQ(InParent(hidden).Min.x, 70.0f) << "shown again, it takes its place after B";
}

TEST_F(LayoutTest, VerticalGroupStacksFromTheTopAndAlignsAcross)
{
    auto& group = m_Container.GetGameObject().AddComponent<VerticalLayoutGroup>();
    group.SetSpacing(10);
    group.SetChildAlignment(TextAnchor::UpperCenter);
    RectTransform& a = Child("A", {100, 50});
    RectTransform& b = Child("B", {200, 30});
    Frame();
    // A hangs from the top edge at 200 and ends at 150; after the gap of 10, B runs from 140 down
    // to 110. Each is centred by its own width.
    EXPECT_EQ(InParent(a), (Rect{{-50, 150}, {100, 50}}));
    EXPECT_EQ(InParent(b), (Rect{{-100, 110}, {200, 30}}));

    // The stack of 50, 10 and 30 units now rests on the bottom: B covers -200 to -170 and A starts
    // at -160. Alignment moves the stack as a whole, so A stays above B.
    group.SetChildAlignment(TextAnchor::LowerRight);
    Frame();
    EXPECT_EQ(InParent(b), (Rect{{100, -200}, {200, 30}}));
    EXPECT_EQ(InParent(a), (Rect{{200, -160}, {100, 50}}));
}

TEST_F(LayoutTest, ControlledAndExpandedChildrenShareTheWidth)
{
    auto& group = m_Container.GetGameObject().AddComponent<HorizontalLayoutGroup>();
    group.SetSpacing(15);
    // With the size under control the authored 10 x 10 no longer counts. A and C have nothing that
    // states a preferred width, so they go in with zero and live on their share of the spare
    // width.
    group.SetChildControlSize(true, true);
    group.SetChildForceExpand(true, true);
    RectTransform& a = Child("A", {10, 10});
    RectTransform& b = Child("B", {10, 10});
    b.GetGameObject().AddComponent<LayoutElement>().SetPreferredSize(90, -1);
    RectTransform& c = Child("C", {10, 10});
    Frame();
    // 600 less two gaps, 570, less b's 90 leaves 480 for three equal shares of 160.
    EXPECT_EQ(InParent(a), (Rect{{-300, -200}, {160, 400}}));
    // B gets its 90 plus a share of 160, so 250 in all, from -125 to 125. The 15-unit gaps lie on
    // either side, and each child takes the full height of 400.
    EXPECT_EQ(InParent(b), (Rect{{-125, -200}, {250, 400}}));
    EXPECT_EQ(InParent(c), (Rect{{140, -200}, {160, 400}}));
}

TEST_F(LayoutTest, GridFillsRowsLeftToRightThenDownward)
{
    auto& grid = m_Container.GetGameObject().AddComponent<GridLayoutGroup>();
    grid.SetCellSize({100, 50});
    grid.SetSpacing({10, 5});
    grid.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 3);
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 6; ++i)
        cells.push_back(&Child("Cell" + std::to_string(i), {20, 20}));
    // An inactive child takes no cell, so the five that remain fill three cells of the first row
    // and two of the second.
    cells[1]->GetGameObject().SetActive(false);
    Frame();

    // Columns are 110 apart, a cell of 100 and a gap of 10. Rows are 55 apart, so the second one
    // starts at 95.
    const glm::vec2 expected[] = {{-300, 150}, {-190, 150}, {-80, 150}, {-300, 95}, {-190, 95}};
    std::size_t slot = 0;
    for (std::size_t i = 0; i < cells.size(); ++i)
    {
        if (i == 1) continue;
        SCOPED_TRACE(i);
        EXPECT_EQ(InParent(*cells[i]), (Rect{expected[slot++], {100, 50}}));
    }

    grid.SetConstraint(GridLayoutGroup::Constraint::Flexible);
    Frame();
    // 600 wide holds five 100-wide cells with 10 between: all five in one row.
    EXPECT_EQ(InParent(*cells[5]).Min, glm::vec2(140, 150));
}

TEST_F(LayoutTest, ContentSizeFitterGrowsAScrollContentWithItsItems)
{
    // Authored with no height, so whatever height it has later came from the fitter.
    RectTransform& content = MakeRect("Content", m_Container, {0.5f, 1}, {0.5f, 1}, {0, 0}, {600, 0});
    auto& grid = content.GetGameObject().AddComponent<GridLayoutGroup>();
    grid.SetCellSize({180, 200});
    grid.SetSpacing({20, 20});
    grid.SetPadding({10, 10, 30, 30});
    grid.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 3);
    // Only the height follows the items; the width stays at the authored 600, which three columns
    // of 180, two gaps of 20 and the side padding of 10 fill exactly.
    content.GetGameObject().AddComponent<ContentSizeFitter>().SetFit(
        ContentSizeFitter::FitMode::Unconstrained, ContentSizeFitter::FitMode::PreferredSize);
    const auto addItem = [&] { MakeRect("Item", content, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1, 1}); };
    for (int i = 0; i < 4; ++i)
        addItem();
    Frame();
    // Four items in three columns make two rows, so 480 high. Seven make three rows, so 700 below.
    EXPECT_EQ(content.Size(), glm::vec2(600, 30 + 200 + 20 + 200 + 30));
    for (int i = 0; i < 3; ++i)
        addItem();
    Frame();
    EXPECT_EQ(content.Size().y, 30 + 3 * 200 + 2 * 20 + 30.0f);
    // Pinned by its top edge: it grows downwards.
    EXPECT_EQ(InParent(content).Max().y, 200.0f);
}

TEST_F(LayoutTest, GroupsAndLabelsReportPreferredSizesToParents)
{
    auto& column = m_Container.GetGameObject().AddComponent<VerticalLayoutGroup>();
    column.SetChildControlSize(true, true);
    column.SetSpacing(10);
    column.SetPadding({5, 5, 5, 5});
    // Authored at 1 x 1, so the size checked at the end can only come from what the row's own
    // group reports.
    RectTransform& row = Child("Row", {1, 1});
    auto& rowGroup = row.GetGameObject().AddComponent<HorizontalLayoutGroup>();
    rowGroup.SetSpacing(4);
    MakeRect("Icon", row, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {64, 64});
    MakeRect("Badge", row, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {32, 80});
    RectTransform& caption = Child("Caption", {10, 10});
    auto& label = caption.GetGameObject().AddComponent<TextLabel>();
    label.SetText("Level 12");
    // Without wrapping the text stays on one line, so its preferred width does not depend on the
    // width it is given.
    label.SetWrap(false);
    Frame();

    // Along its direction a group adds up its children and the gap, 100 here; across it the
    // largest child decides, so the badge's 80 wins over the icon's 64.
    EXPECT_EQ(row.Size(), glm::vec2(64 + 4 + 32, 80));
    EXPECT_NEAR(caption.Size().x, label.PreferredSize().x, 1e-3f);
    EXPECT_GT(caption.Size().y, 0.0f);
    // Axis 1 is the vertical one. The sum is the padding above, the row, the gap, the caption and
    // the padding below, so the column can itself be nested.
    EXPECT_NEAR(column.PreferredSize(1), 5 + 80 + 10 + caption.Size().y + 5, 1e-3f);
}

TEST_F(LayoutTest, AColumnSpansItsParentUntilTooWideThenKeepsItsShapeInTheMiddle)
{
    // A sheet below a 100-unit bar: the fitter takes the width, the authored height stays.
    RectTransform& column = MakeRect("Column", m_Container, {0, 0}, {0.5f, 1.0f}, {0, -100}, {0, -100});
    // With the anchors at the parent's corners, the size of (0, -100) becomes a difference: as
    // wide as the parent and 100 less in height. The pivot on the top edge, 100 down, puts the
    // missing part at the top.
    column.SetAnchors({0, 0}, {1, 1});
    // The limit is taken from the parent's height, not the column's own: 0.75 of 400 allows 300
    // units, although the column is only 300 tall.
    column.GetGameObject().AddComponent<ColumnFitter>().SetMaxAspect(0.75f);
    struct Case
    {
        glm::vec2 Parent;
        float Width;
    };
    // Wider than the limit, narrower than it, and exactly on it.
    for (const Case& c : {Case{{600, 400}, 300}, Case{{200, 400}, 200}, Case{{300, 400}, 300}})
    {
        SCOPED_TRACE(testing::Message() << c.Parent.x << " x " << c.Parent.y);
        m_Container.SetSizeDelta(c.Parent);
        Frame();
        EXPECT_EQ(InParent(column), (Rect{{-c.Width / 2, -c.Parent.y / 2}, {c.Width, c.Parent.y - 100}}));
    }
}

TEST_F(LayoutTest, AnObjectDestroyedThisFrameIsGoneForLayoutHitsAndDrawingAtOnce)
{
    auto& group = m_Container.GetGameObject().AddComponent<HorizontalLayoutGroup>();
    RectTransform& old = Child("Old", {100, 50});
    auto& oldImage = old.GetGameObject().AddComponent<Image>();
    RectTransform& replacement = Child("New", {100, 50});
    replacement.GetGameObject().AddComponent<Image>();
    group.SetChildAlignment(TextAnchor::MiddleLeft);
    Frame();
    // The old child covers -300 to -200, so the new one starts at -200. Asserted first, or the
    // move to -300 below would mean nothing.
    ASSERT_EQ(InParent(replacement).Min.x, -200.0f);

    // Replaced within a frame, as the progress bar rebuilds: the old one goes at the frame's end.
    m_World.Destroy(old.GetGameObject());
    // Layout is run by hand instead of through Frame, so the destroyed object still exists while
    // the group, the draw list and the hit test have to pass over it.
    m_Canvas.UpdateLayout();
    EXPECT_EQ(InParent(replacement).Min.x, -300.0f) << "the new child takes the old one's place at once";
    std::vector<UiDrawItem> drawn;
    m_Canvas.CollectDrawList(drawn);
    EXPECT_TRUE(
        std::none_of(drawn.begin(), drawn.end(), [&](const UiDrawItem& d) { return d.Source == &oldImage; }));
    // The old object is not laid out again and still reports its former place, which is where the
    // replacement now stands.
    EXPECT_EQ(m_Canvas.Raycast(old.ScreenRect().Center()), replacement.GetGameObject().GetComponent<Image>());
}
