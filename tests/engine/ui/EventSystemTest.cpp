/*
 * Drives scripted mouse and touch input through small UI scenes and checks which graphic takes a
 * hit, how buttons answer it, and how a scroll view shares the pointer with the items inside it. A
 * test builds objects under a canvas, queues input with Pointer, then runs Frame so that it is
 * handled; Tap stands for a press and release at one point. Results come back through click
 * counters, through probe components, or from direct queries to Events(). Points are given in
 * canvas units from the screen centre, which Px turns into pixels. The scroll tests extend the
 * same fixture, so their items feed the same counters.
 */
#include "UiFixture.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include <functional>

using namespace engine;

namespace
{
/// Reads the pointer-over-UI test the way the start menu does: in Update, on the frame of a press.
class PressProbe final : public Component
{
public:
    void Update() override
    {
        // Frames without a press add nothing, so the list grows by one entry per press frame, not
        // per finger: two fingers landing in the same frame leave a single answer.
        if (!Input::GetMouseButtonDown(0)) return;
        // A touch drives the primary mouse button too, so the check above passes for both kinds of
        // input. The touch count tells them apart: finger id 0 for a touch, -1 for the mouse.
        const int pointer = Input::TouchCount() > 0 ? 0 : -1;
        Presses.push_back(EventSystem::Current()->IsPointerOverGameObject(pointer));
    }
    // One answer per press frame, oldest first: a tap on a panel and then one beside it leaves
    // true, false.
    std::vector<bool> Presses;
};

/// Counts the pointer entering and leaving its object, in counts that outlive it.
class HoverProbe final : public Behaviour, public PointerHandler
{
public:
    struct Counts
    {
        int Enters = 0;
        int Exits = 0;
    };
    std::uint32_t HandledPointerEvents() const override { return Enter | Exit; }
    void OnPointerEnter(const PointerEvent& /*event*/) override { ++Seen->Enters; }
    void OnPointerExit(const PointerEvent& /*event*/) override { ++Seen->Exits; }
    // Has to be set before the pointer first reaches the object, because both handlers write
    // through it without a null check. The counts live in the test, so they can still be read once
    // the probe is gone.
    Counts* Seen = nullptr;
};

class EventSystemTest : public UiFixture
{
protected:
    // The event belongs to the Button class, not to one button, so it outlasts this fixture. The
    // destructor removes the same object and method pair; a delegate left behind would call into a
    // destroyed test.
    EventSystemTest() { Button::OnAnyClick().Add({this, &EventSystemTest::OnAnyClick}); }
    ~EventSystemTest() override { Button::OnAnyClick().Remove({this, &EventSystemTest::OnAnyClick}); }
    void OnAnyClick() { ++m_AnyClicks; }

    // Puts a Button on a fresh image, which the button then uses as its target graphic. The
    // counting listener is added here, ahead of those a test adds itself, so it runs first on a
    // click.
    Button& MakeButton(std::string_view name, Component& parent, glm::vec2 position, glm::vec2 size)
    {
        Image& image = MakeImage(name, parent, position, size);
        Button& button = image.GetGameObject().AddComponent<Button>();
        button.OnClick().Add(Delegate<void()>::FromCallable([this] { ++m_Clicks; }));
        return button;
    }

    // Initialised in place, so the canvas exists before a constructor body runs; ScrollRectTest
    // builds its view on it there.
    Canvas& m_Canvas = MakeCanvas();
    // Clicks of the buttons made by MakeButton, counted through each one's own event and not told
    // apart by button.
    int m_Clicks = 0;
    /// Every button's clicks together, as the game's tap sound hears them.
    int m_AnyClicks = 0;
};
} // namespace

TEST_F(EventSystemTest, ClicksOnlyWhenPressedAndReleasedOverAnInteractableButton)
{
    struct Case
    {
        const char* Name;
        std::vector<glm::vec2> Path; ///< press at the first point, move through the rest, release at the last
        bool Interactable;
        int Clicks;
    };
    // Buttons here are 120 units tall, so the tested one spans -60 to 60 and the neighbour -360 to
    // -240. The point at 500 is over neither.
    const glm::vec2 on = Px(0, 0);
    const glm::vec2 off = Px(0, 500);
    const glm::vec2 neighbour = Px(0, -300);
    // Clicks on the neighbour count too: a press on one button must click neither.
    MakeButton("Neighbour", m_Canvas, {0, -300}, {300, 120});
    // A click needs the press and the release on the same button; where the pointer went in
    // between does not matter, as the path that leaves and comes back shows.
    const Case cases[] = {
        {"tap on it", {on, on}, true, 1},
        {"press on it, release elsewhere", {on, off}, true, 0},
        {"press elsewhere, release on it", {off, on}, true, 0},
        {"press on it, release on the neighbour", {on, neighbour}, true, 0},
        {"leave and come back", {on, off, on}, true, 1},
        {"not interactable", {on, on}, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The button is made anew for each case, so no pressed or disabled state carries over from
        // the one before.
        Button& button = MakeButton("Button", m_Canvas, {0, 0}, {300, 120});
        button.SetInteractable(c.Interactable);
        m_Clicks = 0;
        m_AnyClicks = 0;
        Pointer(Type::PointerDown, c.Path.front());
        Frame();
        // Visits only the points between the first and the last. A two-point path skips the loop,
        // so its release arrives at the new place with no move before it; only the three-point
        // path gets a move, at index 1.
        for (std::size_t i = 1; i + 1 < c.Path.size(); ++i)
        {
            Pointer(Type::PointerMove, c.Path[i]);
            Frame();
        }
        Pointer(Type::PointerUp, c.Path.back());
        Frame();
        EXPECT_EQ(m_Clicks, c.Clicks);
        // The shared event has to agree with the button's own, so a refused click must not reach
        // the listeners for all buttons either.
        EXPECT_EQ(m_AnyClicks, c.Clicks);
        // Destroyed at once rather than at the end of a frame, so the next case's button does not
        // stand on top of this one.
        m_World.DestroyImmediate(button.GetGameObject());
    }
}

TEST_F(EventSystemTest, ButtonTintsItsGraphicByState)
{
    Button& button = MakeButton("Button", m_Canvas, {0, 0}, {300, 120});
    // MakeButton sets no target graphic, so this is the one the button found for itself on its
    // object.
    const Graphic& graphic = *button.TargetGraphic();
    Frame();
    EXPECT_EQ(graphic.Tint(), button.NormalColor());
    Pointer(Type::PointerDown, Px(0, 0));
    Frame();
    EXPECT_EQ(button.CurrentState(), Button::State::Pressed);
    // The tint is multiplied into the graphic's own colour when drawn, and Color() itself is left
    // alone.
    EXPECT_EQ(graphic.DrawColor(), graphic.Color() * button.PressedColor());
    Pointer(Type::PointerMove, Px(0, 500));
    Frame();
    EXPECT_EQ(button.CurrentState(), Button::State::Normal) << "held, but no longer over it";
    Pointer(Type::PointerUp, Px(0, 500));
    Frame();
    button.SetInteractable(false);
    // Read without a frame in between: switching a button off has to retint it immediately.
    EXPECT_EQ(graphic.Tint(), button.DisabledColor());
}

TEST_F(EventSystemTest, TheTopmostRaycastTargetTakesTheHit)
{
    // Sorting order 5 puts this canvas above the fixture's, which keeps the default order.
    Canvas& overlay = MakeCanvas("Overlay", 5);
    Image& parent = MakeImage("Parent", m_Canvas, {0, 0}, {400, 400});
    Image& child = MakeImage("Child", parent, {0, 0}, {200, 200});
    // Spans 50 to 250 across, while the child spans -100 to 100. They overlap between 50 and 100,
    // so the point at 80 has both to choose from, and the point at -50 only the child and its
    // parent.
    Image& laterSibling = MakeImage("Later", m_Canvas, {150, 0}, {200, 200});
    Frame();
    // 150 is inside the parent, which reaches 200, but above the child, which ends at 100.
    EXPECT_EQ(Events().Raycast(Px(0, 150)), &parent);
    EXPECT_EQ(Events().Raycast(Px(-50, 0)), &child) << "a child draws over its parent";
    EXPECT_EQ(Events().Raycast(Px(80, 0)), &laterSibling)
        << "a later sibling draws over an earlier one's subtree";

    // A canvas of higher sorting order is on top, wherever it stands in the hierarchy.
    Image& popup = MakeImage("Popup", overlay, {0, 0}, {100, 100});
    // First place in the hierarchy would put the overlay underneath if hierarchy order decided
    // between canvases.
    overlay.GetTransform().SetSiblingIndex(0);
    Frame();
    EXPECT_EQ(Events().Raycast(Px(0, 0)), &popup);
    std::vector<Graphic*> all;
    Events().RaycastAll(Px(0, 0), all);
    // Lists every target under the point, topmost first, across canvases. The later sibling is
    // missing because it begins at 50.
    EXPECT_EQ(all, (std::vector<Graphic*>{&popup, &child, &parent}));

    // No frame follows, so the new order has to count in the very next hit test. At -1 the overlay
    // falls below the other canvas and the popup loses the point to the child.
    overlay.SetSortingOrder(-1);
    EXPECT_EQ(Events().Raycast(Px(0, 0)), &child);
}

TEST_F(EventSystemTest, AHitTestSeesWhatChangedSinceTheLastOne)
{
    // The walk down the canvas is kept between hit tests: each change here, made between two
    // tests at the same point with no frame between, must show in the second one.
    struct Scene
    {
        Canvas& Root;
        Image& Back;
        RectTransform& Holder;
        Image& Front;
    };
    struct Case
    {
        const char* Name;
        std::function<void(Scene&)> Change;
        std::vector<const char*> Hits; ///< topmost first
    };
    // The names listed are what is left under the centre after the change. The destroyed case uses
    // the delayed Destroy, so its object still exists during the second test and must be passed
    // over all the same.
    const Case cases[] = {
        {"the front image moves away",
         [](Scene& s) {
             s.Front.GetComponent<RectTransform>()->SetAnchoredPosition({300, 300});
         },
         {"Back"}},
        {"its holder moves away",
         [](Scene& s) {
             s.Holder.SetAnchoredPosition({500, 0});
         },
         {"Back"}},
        {"the front image is switched off", [](Scene& s) { s.Front.SetEnabled(false); }, {"Back"}},
        {"its object is deactivated", [](Scene& s) { s.Front.GetGameObject().SetActive(false); }, {"Back"}},
        {"its holder is deactivated", [](Scene& s) { s.Holder.GetGameObject().SetActive(false); }, {"Back"}},
        {"it stops taking hits", [](Scene& s) { s.Front.SetRaycastTarget(false); }, {"Back"}},
        {"it is destroyed", [this](Scene& s) { m_World.Destroy(s.Front.GetGameObject()); }, {"Back"}},
        {"the back image is put on top",
         [](Scene& s) { s.Back.GetTransform().SetSiblingIndex(1); },
         {"Back", "Front"}},
        {"a new image is added on top",
         [this](Scene& s) {
             MakeImage("New", s.Root, {0, 0}, {50, 50});
         },
         {"New", "Front", "Back"}},
        {"a mask that leaves the point out is put on its holder",
         [](Scene& s) { s.Holder.GetGameObject().AddComponent<RectMask2D>(); },
         {"Back"}},
        {"a mask that takes the point in is put on its holder",
         [](Scene& s)
         {
             s.Holder.GetGameObject().AddComponent<RectMask2D>();
             s.Holder.SetAnchoredPosition({0, 0});
             s.Front.GetComponent<RectTransform>()->SetAnchoredPosition({0, 0});
         },
         {"Front", "Back"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Canvas& canvas = MakeCanvas("Case");
        // Reaches 300 units each way, so it stays under the tested point in every case and shows
        // what is hit once the front image is gone.
        Image& back = MakeImage("Back", canvas, {0, 0}, {600, 600});
        // The front image is drawn at the point, far from its holder's own rectangle.
        RectTransform& holder =
            MakeRect("Holder", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}, {100, 100});
        // The holder sits at (200, 200), so an offset of (-200, -200) brings the front image back
        // to the centre. The holder's own 100-unit box spans 150 to 250, which is why a mask on it
        // cuts the centre off until both are moved there.
        Image& front = MakeImage("Front", holder, {-200, -200}, {200, 200});
        Scene scene{canvas, back, holder, front};
        Frame();
        // Besides checking the start, this first hit test makes the walk that is kept. Without it
        // the change would be seen by a fresh walk and the case would prove nothing.
        ASSERT_EQ(Events().Raycast(Px(0, 0)), &front);

        c.Change(scene);
        std::vector<Graphic*> all;
        Events().RaycastAll(Px(0, 0), all);
        std::vector<std::string> names;
        for (const Graphic* graphic : all)
            names.push_back(graphic->GetGameObject().Name());
        EXPECT_EQ(names, std::vector<std::string>(c.Hits.begin(), c.Hits.end()));
        // The single hit test has to agree with the head of the full list, and give null when the
        // list is empty.
        EXPECT_EQ(Events().Raycast(Px(0, 0)), all.empty() ? nullptr : all.front());
        m_World.DestroyImmediate(canvas.GetGameObject());
    }
}

TEST_F(EventSystemTest, TheHoverStaysWhileThePointerMovesOverItsObjectAndLeavesAHandlerOnItsWayOut)
{
    Image& panel = MakeImage("Panel", m_Canvas, {0, 0}, {400, 400});
    // Declared in the test so that the exit can still be counted and read after the probe has been
    // destroyed.
    HoverProbe::Counts seen;
    auto& probe = panel.GetGameObject().AddComponent<HoverProbe>();
    probe.Seen = &seen;
    Pointer(Type::PointerMove, Px(0, 0));
    Frame();
    // Still within the panel, which reaches 200 each way, so the hover target does not change.
    Pointer(Type::PointerMove, Px(50, 50));
    Frame();
    EXPECT_EQ(seen.Enters, 1);
    EXPECT_EQ(seen.Exits, 0) << "moving over the same object is no leaving";

    // Destroying the handler alone changes the structure only at the end of the frame; the
    // pointer moving on in this frame already leaves it.
    m_World.Destroy(probe);
    Pointer(Type::PointerMove, Px(60, 60));
    Frame();
    // The exit is delivered to the handler that was told of the enter, even though its destruction
    // is already pending and the pointer is still over the panel.
    EXPECT_EQ(seen.Exits, 1);
}

TEST_F(EventSystemTest, AGraphicThatIsNoRaycastTargetDoesNotBlock)
{
    MakeButton("Button", m_Canvas, {0, 0}, {300, 120});
    // Made after the button, so it draws over it and would take the tap if it were a raycast
    // target. The caption, made later still, lies over both.
    Image& shade = MakeImage("Shade", m_Canvas, {0, 0}, {600, 600});
    shade.SetRaycastTarget(false);
    auto& caption = MakeRect("Caption", m_Canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 600})
                        .GetGameObject()
                        .AddComponent<TextLabel>();
    caption.SetText("Tap to play");
    Tap(Px(0, 0));
    EXPECT_EQ(m_Clicks, 1);
    // 250 is inside the shade and the caption, which reach 300, but off the button, which ends at
    // 60. Only graphics that take no hits are left under the pointer.
    Pointer(Type::PointerMove, Px(0, 250));
    Frame();
    EXPECT_FALSE(Events().IsPointerOverGameObject()) << "labels and see-through shades are not 'over UI'";

    // The caption still lies above the shade, so this also shows that a label does not keep the
    // press from what is beneath it.
    shade.SetRaycastTarget(true);
    Tap(Px(0, 0));
    EXPECT_EQ(m_Clicks, 1) << "a raycast-target shade on top takes the press";
    EXPECT_TRUE(Events().IsPointerOverGameObject());
}

TEST_F(EventSystemTest, MousePointerIsOverUiInTheFrameOfItsPress)
{
    MakeImage("Panel", m_Canvas, {0, 0}, {300, 300});
    auto& probe = m_World.CreateGameObject("Probe").AddComponent<PressProbe>();
    Frame();
    Tap(Px(0, 0));
    Tap(Px(0, 500));
    // The probe asks during Update, so the answer for a press has to be ready before components
    // update in that frame. The second tap, at 500, is off the panel, which ends at 150.
    EXPECT_EQ(probe.Presses, (std::vector<bool>{true, false}));

    Pointer(Type::PointerMove, Px(10, 10));
    Frame();
    EXPECT_TRUE(Events().IsPointerOverGameObject(-1)) << "the mouse hovers without a press";
    EXPECT_EQ(Events().PointerOverObject(-1)->Name(), "Panel");
    EXPECT_FALSE(Events().IsPointerOverGameObject(0)) << "no finger is down";
}

TEST_F(EventSystemTest, TouchesAreTestedByFingerIdWhileTheyLast)
{
    Button& button = MakeButton("Button", m_Canvas, {0, 0}, {300, 120});
    auto& probe = m_World.CreateGameObject("Probe").AddComponent<PressProbe>();
    // The last argument is the finger id; calls without it speak for the mouse. Both fingers land
    // in one frame, so the probe records a single answer, for finger 0.
    Pointer(Type::PointerDown, Px(0, 0), 0);
    Pointer(Type::PointerDown, Px(0, 600), 1);
    Frame();
    EXPECT_EQ(probe.Presses, (std::vector<bool>{true}));
    EXPECT_TRUE(Events().IsPointerOverGameObject(0));
    EXPECT_FALSE(Events().IsPointerOverGameObject(1));
    // An id that no finger has used is simply not over anything.
    EXPECT_FALSE(Events().IsPointerOverGameObject(2));

    // The fingers swap places, so an answer mixed up between ids or kept from the press would
    // show.
    Pointer(Type::PointerMove, Px(0, 600), 0);
    Pointer(Type::PointerMove, Px(0, 0), 1);
    Frame();
    EXPECT_FALSE(Events().IsPointerOverGameObject(0));
    EXPECT_TRUE(Events().IsPointerOverGameObject(1));

    Pointer(Type::PointerUp, Px(0, 0), 1);
    Frame();
    EXPECT_TRUE(Events().IsPointerOverGameObject(1)) << "a lifted finger still answers in the frame it lifts";
    EXPECT_EQ(m_Clicks, 0) << "finger 1 was pressed off the button";
    // One frame after lifting, the finger is forgotten and its id answers false, though it was
    // last over the button.
    Frame();
    EXPECT_FALSE(Events().IsPointerOverGameObject(1));

    // A tap with one finger clicks once: the primary button it also drives is not a second pointer.
    Pointer(Type::PointerUp, Px(0, 600), 0);
    Frame();
    Tap(Px(0, 0), 0);
    EXPECT_EQ(m_Clicks, 1);
    EXPECT_EQ(button.CurrentState(), Button::State::Normal);
}

TEST_F(EventSystemTest, AListenerMayDestroyTheClickedButton)
{
    Button& button = MakeButton("Tile", m_Canvas, {0, 0}, {300, 120});
    int after = 0;
    // Runs second, after the counting listener from MakeButton and before the one below, so the
    // button disappears in the middle of its own click.
    button.OnClick().Add(Delegate<void()>::FromCallable(
        [this, &button] { m_World.DestroyImmediate(button.GetGameObject()); }));
    button.OnClick().Add(Delegate<void()>::FromCallable([&after] { ++after; }));
    Tap(Px(0, 0));
    EXPECT_EQ(m_Clicks, 1);
    EXPECT_EQ(after, 1) << "listeners after the destroying one still run";
    EXPECT_EQ(m_World.Find("Canvas/Tile"), nullptr);
    // Nothing is left at the point, so the count stays at 1; a press or hover still tied to the
    // destroyed button would show up here.
    Tap(Px(0, 0));
    EXPECT_EQ(m_Clicks, 1);
}

namespace
{
/// A scroll view of 600 x 400 units with a 1000-unit-tall column of 100-unit buttons.
class ScrollRectTest : public EventSystemTest
{
protected:
    // Ten items of 100 units fill the content exactly, and the 400-unit viewport leaves 600 units
    // to scroll. The content hangs from the top edge, so offset 0 shows the first items and 600
    // the last. The closing Frame lays the items out before a test looks at them.
    ScrollRectTest()
    {
        RectTransform& view = MakeRect("View", m_Canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 400});
        view.GetGameObject().AddComponent<Image>();
        view.GetGameObject().AddComponent<RectMask2D>();
        m_Content = &MakeRect("Content", view, {0.5f, 1}, {0.5f, 1}, {0, 0}, {600, 1000});
        m_Content->GetGameObject().AddComponent<VerticalLayoutGroup>();
        for (int i = 0; i < 10; ++i)
            m_Buttons.push_back(&MakeButton("Item", *m_Content, {0, 0}, {600, 100}));
        m_Scroll = &view.GetGameObject().AddComponent<ScrollRect>();
        m_Scroll->SetContent(m_Content);
        // Without inertia the content rests where the drag left it, so offsets can be compared
        // exactly.
        m_Scroll->SetInertia(false);
        Frame();
    }

    // Gives press, move and release a frame each, so the scroll view sees the pointer travel while
    // it is held.
    void Drag(glm::vec2 from, glm::vec2 to)
    {
        Pointer(Type::PointerDown, from);
        Frame();
        Pointer(Type::PointerMove, to);
        Frame();
        Pointer(Type::PointerUp, to);
        Frame();
    }

    RectTransform* m_Content = nullptr;
    ScrollRect* m_Scroll = nullptr;
    std::vector<Button*> m_Buttons;
};
} // namespace

TEST_F(ScrollRectTest, DraggingScrollsTheContentWithinItsEndsAndCancelsTheClick)
{
    // Vertically 1 is the top end and 0 the bottom, so the view starts at 1. The 150-unit drag
    // below uses a quarter of the 600-unit range and leaves 0.75.
    EXPECT_TRUE(Near(m_Scroll->NormalizedPosition(), {0, 1}));
    Drag(Px(0, 0), Px(0, 150));
    EXPECT_TRUE(Near(m_Content->AnchoredPosition(), {0, 150}));
    EXPECT_EQ(m_Clicks, 0) << "the press turned into a drag";
    EXPECT_NEAR(m_Scroll->NormalizedPosition().y, 1.0f - 150.0f / 600.0f, 1e-4f);

    // Starting from 150, a drag of 500 would reach 650, which is past the end at 600. The drag
    // back by 700 would reach -100 and stops at 0.
    Drag(Px(0, 0), Px(0, 500));
    EXPECT_TRUE(Near(m_Content->AnchoredPosition(), {0, 600})) << "held at the bottom end";
    Drag(Px(0, 0), Px(0, -700));
    EXPECT_TRUE(Near(m_Content->AnchoredPosition(), {0, 0})) << "held at the top end";

    // A wobble below the drag threshold is still a tap on the item.
    Pointer(Type::PointerDown, Px(0, 150));
    Frame();
    Pointer(Type::PointerMove, Px(0, 158));
    Frame();
    Pointer(Type::PointerUp, Px(0, 158));
    Frame();
    // The count was not reset, so a total of 1 also shows that none of the three drags clicked.
    EXPECT_EQ(m_Clicks, 1);
    EXPECT_TRUE(Near(m_Content->AnchoredPosition(), {0, 0}));
}

TEST_F(ScrollRectTest, TheMaskClipsHitsAndDrawing)
{
    // The last item is laid out below the viewport: it neither takes hits nor draws unclipped.
    const glm::vec2 hidden = glm::vec2(m_Buttons.back()->GetTransform().Position());
    EXPECT_LT(hidden.y, Px(0, -200).y);
    EXPECT_EQ(Events().Raycast(hidden), nullptr);
    // The bottom end shifts the content up by 600, which brings the last item to between -200 and
    // -100, inside the mask.
    m_Scroll->SetNormalizedPosition({0, 0});
    Frame();
    EXPECT_EQ(Events().Raycast(glm::vec2(m_Buttons.back()->GetTransform().Position())),
              m_Buttons.back()->TargetGraphic());

    std::vector<UiDrawItem> items;
    Events().CollectDrawList(items);
    // One image for the view and ten for the items: items scrolled out of sight are still listed
    // and left to their clip rectangle. Asserted because the checks below index into the list.
    ASSERT_EQ(items.size(), 11u);
    EXPECT_FALSE(items[0].Clipped) << "the viewport's own image";
    for (std::size_t i = 1; i < items.size(); ++i)
    {
        EXPECT_TRUE(items[i].Clipped);
        // The viewport's 600 x 400 units come to 300 x 200 pixels at half scale.
        EXPECT_EQ(items[i].Clip, (Rect{Px(-300, -200), {300, 200}}));
        EXPECT_EQ(items[i].Source, m_Buttons[i - 1]->TargetGraphic()) << "drawn in child order";
    }
}
