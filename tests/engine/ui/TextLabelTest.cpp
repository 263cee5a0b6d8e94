/*
 * Checks how text is measured, decoded, rasterised and laid out. The font tests use Font on its
 * own, while the label tests build a label in the fixture's world through one helper, change its
 * text, rectangle or settings and ask for the layout again. Expected widths and positions are
 * worked out from the same Font at size 40 instead of being written as numbers, so they follow the
 * font's metrics. In layouts y grows upwards and a line's origin lies on its baseline.
 */
#include "engine/ui/TextLabel.h"
#include "UiFixture.h"
#include "engine/ui/Font.h"
#include <stdexcept>

using namespace engine;

namespace
{
class TextLabelTest : public UiFixture
{
protected:
    // Centre anchors and a centre pivot put the local origin in the middle of the rectangle, so a
    // label of width w runs from -w/2 to w/2. The tests pass the same size of 40 to Font for their
    // expected values; change both together.
    TextLabel& Label(std::string_view text, glm::vec2 size, TextAnchor alignment = TextAnchor::UpperLeft)
    {
        RectTransform& rect = MakeRect("Label", m_Canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
        auto& label = rect.GetGameObject().AddComponent<TextLabel>();
        label.SetText(text);
        label.SetFontSize(40);
        label.SetAlignment(alignment);
        return label;
    }

    // Initialised through the base class, whose world is already built at this point.
    Canvas& m_Canvas = MakeCanvas();
};
} // namespace

TEST(FontTest, MeasuresWiderTextWiderAndScalesWithSize)
{
    const Font& regular = Font::Default();
    const Font& bold = Font::Default(true);
    EXPECT_GT(regular.MeasureWidth("WWW", 40), regular.MeasureWidth("iii", 40));
    EXPECT_GT(regular.MeasureWidth("Level 10", 40), regular.MeasureWidth("Level 1", 40));
    EXPECT_GT(bold.MeasureWidth("Level 1", 40), regular.MeasureWidth("Level 1", 40));
    EXPECT_NEAR(regular.MeasureWidth("+25", 80), 2 * regular.MeasureWidth("+25", 40), 1e-3f);
    EXPECT_EQ(regular.MeasureWidth("", 40), 0.0f);
    EXPECT_GT(regular.Ascent(40), 0.0f);
    EXPECT_LT(regular.Descent(40), 0.0f);
    // Descent is negative, so the subtraction adds the depth below the baseline to the height
    // above it.
    EXPECT_GE(regular.LineHeight(40), regular.Ascent(40) - regular.Descent(40));
}

TEST(FontTest, RasterisesGlyphsForTheAtlas)
{
    const Font& font = Font::Default();
    const Font::Bitmap a = font.Rasterize(font.GlyphIndex('A'), 32);
    EXPECT_GT(a.Width, 0);
    EXPECT_GT(a.Height, 0);
    // Bitmap rows count downwards, so "above the baseline" is negative here, the reverse of Ascent
    // and of pen positions.
    EXPECT_LT(a.OffsetY, 0) << "the ink of a capital starts above the baseline";
    // A bitmap of the right size could still be blank; this asks for at least one pixel above half
    // coverage.
    EXPECT_NE(std::count_if(a.Pixels.begin(), a.Pixels.end(), [](unsigned char p) { return p > 128; }), 0);
    EXPECT_EQ(font.Rasterize(font.GlyphIndex(' '), 32).Pixels.size(), 0u);
}

TEST(FontTest, AMissingFontFileIsAnErrorNamingThePath)
{
    try
    {
        Font::Load("/nonexistent/fonts/Nothing.ttf");
        // Reached only when Load returns normally; without it a missing exception would let the
        // test pass.
        FAIL() << "no error";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/fonts/Nothing.ttf"), std::string::npos)
            << e.what();
    }
    EXPECT_THROW(Font::Load("/etc/hostname"), std::runtime_error) << "not a font";
}

TEST(FontTest, DecodesUtf8AndReplacesMalformedBytes)
{
    struct Case
    {
        std::string_view Text;
        std::u32string Expected;
    };
    // The first text holds code points of one, two, three and four bytes. The malformed ones fix
    // how much a replacement mark stands for: the cut-short sequence gives one mark per byte,
    // while the over-long pair and the three-byte surrogate are each consumed whole for a single
    // mark. "\xFF" and "b" are separate literals because a hex escape swallows every hex digit
    // after it, and b is one.
    const Case cases[] = {
        {"A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"A\u00E9\u20AC\U0001F600"},
        {"\xFF"
         "b",
         U"\uFFFDb"},
        {"\xE2\x82", U"\uFFFD\uFFFD"}, // cut short
        {"\xC0\xAF", U"\uFFFD"},       // over-long slash
        {"\xED\xA0\x80!", U"\uFFFD!"}, // a surrogate
    };
    for (const Case& c : cases)
    {
        std::u32string decoded;
        // NextCodepoint moves i past what it read, so the loop has no increment; it has to advance
        // on bad bytes too, or the loop would not end.
        for (std::size_t i = 0; i < c.Text.size();)
            decoded += Font::NextCodepoint(c.Text, i);
        EXPECT_EQ(decoded, c.Expected);
    }
}

TEST_F(TextLabelTest, AlignmentPlacesTheLineInsideTheRectangle)
{
    const Font& font = Font::Default();
    const float ascent = font.Ascent(40);
    const float descent = font.Descent(40);
    for (std::size_t i = 0; i < EnumNames<TextAnchor>::Count; ++i)
    {
        const TextAnchor anchor = EnumNames<TextAnchor>::Values[i].first;
        SCOPED_TRACE(EnumNames<TextAnchor>::Values[i].second);
        TextLabel& label = Label("Shop", {400, 200}, anchor);
        const TextLayout& layout = label.Layout();
        ASSERT_EQ(layout.Lines.size(), 1u);
        const TextLayout::Line& line = layout.Lines[0];
        EXPECT_NEAR(line.Width, font.MeasureWidth("Shop", 40), 1e-3f);
        // The rectangle runs from (-200, -100) to (200, 100) around the pivot.
        const glm::vec2 f = AnchorFactor(anchor);
        // f.x is the share of the free width left of the text: at 0 the line starts at -200, at 1
        // it starts at 200 minus its width.
        EXPECT_NEAR(line.Origin.x, -200 + (400 - line.Width) * f.x, 1e-3f);
        const float top = line.Origin.y + ascent;
        const float bottom = line.Origin.y + descent;
        // The part of the line that is pinned depends on f.y: its top to 100 at 1, its bottom to
        // -100 at 0, and the midpoint of the two to 0 at 0.5.
        EXPECT_NEAR(f.y == 1 ? top : f.y == 0 ? bottom : (top + bottom) / 2, -100 + 200 * f.y, 1e-3f);
        // Clears the canvas for the next anchor; label, layout and line must not be used after
        // this.
        label.GetGameObject().GetWorld().DestroyImmediate(label.GetGameObject());
    }
}

TEST_F(TextLabelTest, GlyphsFollowEachOtherWithinTheLine)
{
    TextLabel& label = Label("AVA", {400, 100});
    const TextLayout& layout = label.Layout();
    ASSERT_EQ(layout.Glyphs.size(), 3u);
    EXPECT_EQ(layout.Glyphs[0].Codepoint, U'A');
    EXPECT_LT(layout.Glyphs[0].Pen.x, layout.Glyphs[1].Pen.x);
    EXPECT_LT(layout.Glyphs[1].Pen.x, layout.Glyphs[2].Pen.x);
    EXPECT_EQ(layout.Glyphs[0].Pen.y, layout.Lines[0].Origin.y);
    EXPECT_GT(layout.Glyphs[1].InkMax.y, layout.Lines[0].Origin.y);
    // From the first pen to the end of the last advance must equal the line width, so any spacing
    // adjustment between letter pairs has to count in both.
    EXPECT_NEAR(layout.Glyphs[2].Pen.x + Font::Default().Advance(layout.Glyphs[2].Index, 40) -
                    layout.Glyphs[0].Pen.x,
                layout.Lines[0].Width, 1e-3f);
}

TEST_F(TextLabelTest, WrapsAtSpacesToTheRectangleAndBreaksAtNewlines)
{
    const char* sentence = "Share your high score with friends";
    TextLabel& label = Label(sentence, {300, 400});
    const TextLayout& wrapped = label.Layout();
    ASSERT_GT(wrapped.Lines.size(), 1u);
    for (const TextLayout::Line& line : wrapped.Lines)
        EXPECT_LE(line.Width, 300.0f);
    const float lineHeight = Font::Default().LineHeight(40);
    EXPECT_NEAR(wrapped.Lines[0].Origin.y - wrapped.Lines[1].Origin.y, lineHeight, 1e-3f);
    EXPECT_NEAR(label.PreferredSize().x, Font::Default().MeasureWidth(sentence, 40), 1e-3f)
        << "the preferred width is the unwrapped one";

    // Without wrapping the sentence stays on one line though it is wider than 300, but a newline
    // still starts another.
    label.SetWrap(false);
    EXPECT_EQ(label.Layout().Lines.size(), 1u);
    label.SetText("Level\n7");
    EXPECT_EQ(label.Layout().Lines.size(), 2u);

    // A word wider than the rectangle stays whole on a line of its own.
    label.SetWrap(true);
    label.GetRectTransform().SetSize({40, 400});
    label.SetText("Congratulations you");
    ASSERT_EQ(label.Layout().Lines.size(), 2u);
    // Fifteen glyphs: the space where the line broke is not counted.
    EXPECT_EQ(label.Layout().Lines[0].GlyphCount, std::string_view("Congratulations").size());
}

TEST_F(TextLabelTest, RelayoutFollowsTextAndRectangleChanges)
{
    TextLabel& label = Label("0", {400, 100}, TextAnchor::MiddleRight);
    const float oneDigit = label.Layout().Lines[0].Origin.x;
    label.SetText("25");
    EXPECT_LT(label.Layout().Lines[0].Origin.x, oneDigit) << "right-aligned text grows to the left";
    const float before = label.Layout().Lines[0].Origin.x;
    label.GetRectTransform().SetSize({600, 100});
    // The rectangle grows about its centre, so its right edge moves from 200 to 300 and takes the
    // text along.
    EXPECT_NEAR(label.Layout().Lines[0].Origin.x, before + 100, 1e-3f);
    label.SetText("");
    EXPECT_TRUE(label.Layout().Lines.empty());
    EXPECT_EQ(label.PreferredSize(), glm::vec2(0.0f));
}

TEST_F(TextLabelTest, ALabelWithASmallestSizeShrinksToFitItsBoxAndNoFurther)
{
    TextLabel& label = Label("12345", {400, 60}, TextAnchor::MiddleCenter);
    label.SetMinFontSize(20);
    Frame();
    EXPECT_EQ(label.Layout().FontSize, 40.0f) << "it fits as it is";

    // Twenty digits without a space give wrapping nowhere to break, so only a smaller font can
    // bring them within 400.
    label.SetText("12345678901234567890");
    Frame();
    const TextLayout& shrunk = label.Layout();
    EXPECT_LT(shrunk.FontSize, 40.0f);
    EXPECT_GE(shrunk.FontSize, 20.0f);
    EXPECT_LE(shrunk.Size.x, 400.0f);
    EXPECT_LE(label.GetFont().MeasureWidth("12345678901234567890", shrunk.FontSize), 400.0f);

    // Sixty digits across 400 leave less than 7 units each, too little at size 20, so shrinking
    // stops at the minimum.
    label.SetText(std::string(60, '8'));
    Frame();
    EXPECT_EQ(label.Layout().FontSize, 20.0f) << "never below the smallest size, even if it overflows";
    label.SetMinFontSize(0);
    Frame();
    EXPECT_EQ(label.Layout().FontSize, 40.0f) << "without a smallest size it never shrinks";
}
