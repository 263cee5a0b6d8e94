/*
 * Checks that UI written as JSON becomes working objects, and that mistakes in it are reported. A
 * template is parsed against a temporary content folder, validated, then instantiated into the
 * fixture's world, where stepping a frame lets layout and input take effect. The first test reads
 * the authored values back from the components, adds grid items and taps a button whose click call
 * ends in a small recording component. The second feeds in faulty templates and looks at the fault
 * texts and the log.
 */
#include "UiFixture.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentFolder.h"
#include "engine/assets/Template.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextLabel.h"

using namespace engine;

namespace
{
/// Stands in for a game component whose operation a button calls from authored data.
class UiTestRating final : public Component
{
public:
    // Copies the argument into an owned string, so the record stays valid after the caller's view
    // is gone.
    void RateApplication(std::string_view rate) { Rates.emplace_back(rate); }
    std::vector<std::string> Rates;
    static void Reflect(TypeBuilder<UiTestRating>& t)
    {
        // This is the name that "operation" in an onClick entry refers to; the two strings must
        // match.
        t.Operation<&UiTestRating::RateApplication>("RateApplication");
    }
};
// Runs during static initialisation, so "UiTestRating" can be used as a component "type" by the
// time the tests parse their templates.
const Registrar<UiTestRating> RatingRegistration("UiTestRating");

// References are written as object paths below the root, such as "Star" or "Scroll/Content", so
// renaming an object means changing the refs to it. The reference resolution is twice the
// fixture's 540 x 960 screen on both axes, which gives a scale of 0.5 and makes the 200-unit star
// 100 pixels wide around the screen centre.
constexpr const char* Popup = R"({"name": "Popup",
    "components": [{"type": "Canvas", "sortingOrder": 3, "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}],
    "children": [
      {"name": "Rate", "components": [{"type": "UiTestRating"}]},
      {"name": "Star", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
         "anchoredPosition": [0, 0], "sizeDelta": [200, 200]},
        {"type": "Image", "color": "#ffcc00", "sprite": {"asset": "UI/Star"}, "raycastTarget": true,
         "fillAmount": 0.5, "cornerRadius": 12},
        {"type": "Button", "interactable": true, "targetGraphic": {"ref": "Star"}, "pressedColor": [0.5, 0.5, 0.5],
         "onClick": [{"target": {"ref": "Rate"}, "operation": "RateApplication", "argument": "3"}]}]},
      {"name": "Title", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, 600], "sizeDelta": [600, 100]},
        {"type": "TextLabel", "text": "Level 7", "fontSize": 60, "color": [1, 1, 1], "alignment": "MiddleCenter",
         "bold": true, "wrap": false, "lineSpacing": 1.2}]},
      {"name": "Row", "components": [
        {"type": "RectTransform"},
        {"type": "HorizontalLayoutGroup", "padding": {"left": 10, "top": 5}, "spacing": 8,
         "childAlignment": "MiddleLeft", "childControlWidth": false, "childForceExpandHeight": true}]},
      {"name": "Scroll", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, -400], "sizeDelta": [660, 600]},
        {"type": "RectMask2D"},
        {"type": "ScrollRect", "content": {"ref": "Scroll/Content"}, "horizontal": false, "vertical": true,
         "inertia": false, "decelerationRate": 0.2}],
       "children": [{"name": "Content", "components": [
         {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 0]},
         {"type": "GridLayoutGroup", "cellSize": [200, 250], "spacing": [10, 10], "constraint": "FixedColumnCount",
          "constraintCount": 3},
         {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"},
         {"type": "LayoutElement", "ignoreLayout": false, "preferredWidth": -1}]}]}
    ]})";

class UiTemplateTest : public UiFixture
{
protected:
    UiTemplateTest()
    {
        // The popup asks for this sprite as "UI/Star": the path inside the content folder without
        // the .json ending.
        m_Content.Write(
            "UI/Star.json",
            R"({"type": "Sprite", "texture": "UI/Atlas.png", "rect": [0, 64, 64, 64], "border": [8, 8, 8, 8]})");
    }

    // Text that is not valid JSON throws in parse; faults in the fields are left for Validate to
    // list.
    Template Parse(const char* json) { return Template(nlohmann::json::parse(json), m_Database); }

    ContentFolder m_Content;
    // Must stay declared after m_Content, because members are initialised in that order and this
    // one needs the folder's root.
    AssetDatabase m_Database{m_Content.Root()};
};
} // namespace

TEST_F(UiTemplateTest, AWholeUiIsAuthoredInJsonAndWorks)
{
    const Template popup = Parse(Popup);
    // Comparing with an empty list, rather than testing for emptiness, prints the faults when the
    // check fails.
    EXPECT_EQ(popup.Validate(), std::vector<std::string>{});
    GameObject* root = popup.Instantiate(m_World);
    ASSERT_NE(root, nullptr);
    // The size checks on the scroll content below need a step first, as the fitter's result is
    // read after it.
    Frame();

    EXPECT_EQ(root->GetComponent<Canvas>()->SortingOrder(), 3);
    const Transform& t = root->GetTransform();
    auto* star = t.Find("Star")->GetGameObject().GetComponent<Image>();
    ASSERT_NE(star, nullptr);
    // ff is 255/255 = 1, cc is 204/255 = 0.8 and 00 is 0; with no alpha digits the colour is
    // opaque.
    EXPECT_EQ(star->Color(), glm::vec4(1.0f, 0.8f, 0.0f, 1.0f));
    ASSERT_NE(star->GetSprite(), nullptr);
    EXPECT_EQ(star->GetSprite()->TexturePath(), "UI/Atlas.png");
    EXPECT_EQ(star->GetSprite()->Size(), glm::vec2(64, 64));
    EXPECT_EQ(star->FillAmount(), 0.5f);
    EXPECT_EQ(star->CornerRadius(), 12.0f);
    auto* button = star->GetGameObject().GetComponent<Button>();
    // The JSON names only the object "Star"; the reference resolves to the Image component on it.
    EXPECT_EQ(button->TargetGraphic(), star);
    // Three numbers were authored, so alpha is filled in as 1.
    EXPECT_EQ(button->PressedColor(), glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));

    auto* title = t.Find("Title")->GetGameObject().GetComponent<TextLabel>();
    EXPECT_EQ(title->Text(), "Level 7");
    EXPECT_EQ(title->Alignment(), TextAnchor::MiddleCenter);
    EXPECT_TRUE(title->Bold());
    EXPECT_FALSE(title->Wrap());
    EXPECT_EQ(title->FontSize(), 60.0f);

    auto* row = t.Find("Row")->GetGameObject().GetComponent<HorizontalLayoutGroup>();
    EXPECT_EQ(row->Padding().Left, 10.0f);
    EXPECT_EQ(row->Padding().Top, 5.0f);
    EXPECT_EQ(row->ChildAlignment(), TextAnchor::MiddleLeft);
    EXPECT_TRUE(row->ChildForceExpandHeight());

    auto* scroll = t.Find("Scroll")->GetGameObject().GetComponent<ScrollRect>();
    RectTransform* content = scroll->Content();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->GetGameObject().GetComponent<GridLayoutGroup>()->ConstraintCount(), 3);
    // The horizontal anchors 0 and 1 with a size delta of 0 take the full 660 of the scroll area.
    EXPECT_EQ(content->Size(), glm::vec2(660, 0)) << "stretched across, and fitted to no items";
    // The 1 x 1 size given here does not matter to the result, since the grid works with its own
    // 200 x 250 cells.
    for (int i = 0; i < 4; ++i)
        MakeRect("Tile", *content, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1, 1});
    Frame();
    // Four tiles in three columns need two rows: 2 * 250 plus one gap of 10 is 510.
    EXPECT_EQ(content->Size().y, 510.0f);

    // The authored click call reaches the rating component with its argument.
    Tap(Px(0, 0));
    // Comparing the whole list also proves that one press and release makes exactly one call.
    EXPECT_EQ(t.Find("Rate")->GetGameObject().GetComponent<UiTestRating>()->Rates,
              std::vector<std::string>{"3"});
}

TEST_F(UiTemplateTest, FaultsNameTheFieldAndAClickCallToNothingIsReported)
{
    // Each child carries one fault: two unknown enum names and a pivot with one number instead of
    // two. Validate lists all three in document order instead of stopping at the first.
    const Template bad = Parse(R"({"name": "Bad", "components": [{"type": "Canvas"}], "children": [
        {"name": "Label", "components": [{"type": "TextLabel", "alignment": "Centre"}]},
        {"name": "Grid", "components": [{"type": "GridLayoutGroup", "constraint": "Columns"}]},
        {"name": "Box", "components": [{"type": "RectTransform", "pivot": [0.5]}]}]})");
    const std::vector<std::string> faults = bad.Validate();
    // Fatal on a wrong count, because the lines below index the list.
    ASSERT_EQ(faults.size(), 3u);
    // The location is a path of keys and zero-based indexes from the template's root down to the
    // field.
    EXPECT_NE(faults[0].find("/children/0/components/0/alignment"), std::string::npos) << faults[0];
    EXPECT_NE(faults[0].find("Centre"), std::string::npos) << faults[0];
    EXPECT_NE(faults[1].find("/children/1/components/0/constraint"), std::string::npos) << faults[1];
    EXPECT_NE(faults[2].find("/children/2/components/0/pivot"), std::string::npos) << faults[2];

    // "Target" exists, so the reference itself resolves, but it has no component offering
    // StartLevel.
    const Template unbound = Parse(R"({"name": "Menu", "children": [
        {"name": "Target"},
        {"name": "Play", "components": [{"type": "Image"}, {"type": "Button",
          "onClick": [{"target": {"ref": "Target"}, "operation": "StartLevel"}]}]}]})");
    // Has to exist before Instantiate, since the report is made there and not when the button is
    // clicked.
    LogCapture log;
    unbound.Instantiate(m_World);
    ASSERT_EQ(log.Lines.size(), 1u);
    // The message names the object holding the button by its path from the root, so an author can
    // find the entry.
    EXPECT_NE(log.Lines[0].find("Menu/Play"), std::string::npos) << log.Lines[0];
    EXPECT_NE(log.Lines[0].find("StartLevel"), std::string::npos) << log.Lines[0];
}
