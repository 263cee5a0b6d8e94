/*
 * Turns a label's text into positioned lines and glyphs and caches the result. The setters report
 * through Changed, which raises a version number; Layout compares that number and the current
 * rectangle with those of its last build and, where they differ, has Build break the text into
 * lines and AddLine place each line's glyphs. PreferredSize keeps its width under the same
 * version, but takes its height from Layout.
 */
#include "engine/ui/TextLabel.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include <algorithm>

namespace engine
{

static const Registrar<TextLabel> Registration("TextLabel");

void TextLabel::Reflect(TypeBuilder<TextLabel>& t)
{
    t.Base<Graphic>()
        .Field("text", &TextLabel::m_Text)
        .Field("fontSize", &TextLabel::m_FontSize)
        .Field("minFontSize", &TextLabel::m_MinFontSize)
        .Field("alignment", &TextLabel::m_Alignment)
        .Field("bold", &TextLabel::m_Bold)
        .Field("wrap", &TextLabel::m_Wrap)
        .Field("lineSpacing", &TextLabel::m_LineSpacing);
}

TextLabel::TextLabel()
{
    m_RaycastTarget = false;
}

// Raising the version outdates both caches at once, the layout and the preferred width; neither is
// rebuilt until someone asks for it.
void TextLabel::Changed()
{
    ++m_Version;
    // Fitters and layout groups size the label by its text.
    GetTransform().NoteChange(WatchedChanges::Kind::Content);
}

void TextLabel::SetText(std::string_view text)
{
    // The same text again keeps the caches and notifies nobody, so setting it every frame costs
    // only a comparison.
    if (text == m_Text) return;
    m_Text = text;
    Changed();
}

void TextLabel::SetFontSize(float size)
{
    m_FontSize = std::max(size, 0.0f);
    Changed();
}

void TextLabel::SetMinFontSize(float size)
{
    m_MinFontSize = std::max(size, 0.0f);
    Changed();
}

void TextLabel::SetAlignment(TextAnchor alignment)
{
    m_Alignment = alignment;
    Changed();
}

void TextLabel::SetBold(bool bold)
{
    m_Bold = bold;
    Changed();
}

void TextLabel::SetWrap(bool wrap)
{
    m_Wrap = wrap;
    Changed();
}

void TextLabel::SetLineSpacing(float spacing)
{
    m_LineSpacing = spacing;
    Changed();
}

const Font& TextLabel::GetFont() const
{
    return Font::Default(m_Bold);
}

const TextLayout& TextLabel::Layout() const
{
    const Rect rect = GetRectTransform().GetRect();
    // The rectangle is part of the key because glyph positions include its corner: moving or
    // resizing it calls for a rebuild though no setter ran. Versions start at 1 and the empty key
    // holds 0, so the first call always builds.
    const LayoutKey key{m_Version, rect.Min, rect.Size};
    if (!(key == m_LayoutKey))
    {
        Build(m_Layout, rect.Min, rect.Size, m_FontSize);
        // Too big for its rectangle: a tenth smaller at a time, down to the smallest allowed.
        const auto fits = [&] { return m_Layout.Size.x <= rect.Size.x && m_Layout.Size.y <= rect.Size.y; };
        // With size 36 and minimum 30 the tries are 36, 32.4 and then 30, since 29.16 is raised to
        // the minimum; there the loop ends even if the text still does not fit.
        for (float size = m_FontSize * 0.9f;
             m_MinFontSize > 0.0f && !fits() && m_Layout.FontSize > m_MinFontSize; size *= 0.9f)
            Build(m_Layout, rect.Min, rect.Size, std::max(size, m_MinFontSize));
        m_LayoutKey = key;
    }
    return m_Layout;
}

// The width is measured at the full font size, paragraph by paragraph, and does not depend on the
// rectangle, so it is cached by version alone.
glm::vec2 TextLabel::PreferredSize() const
{
    if (m_WidthVersion != m_Version)
    {
        const Font& font = GetFont();
        m_PreferredWidth = 0.0f;
        std::size_t begin = 0;
        // With <= a trailing line break still yields a last, empty paragraph; begin then moves
        // past the size and ends the loop.
        while (begin <= m_Text.size())
        {
            std::size_t end = m_Text.find('\n', begin);
            if (end == std::string::npos) end = m_Text.size();
            m_PreferredWidth =
                std::max(m_PreferredWidth,
                         font.MeasureWidth(std::string_view(m_Text).substr(begin, end - begin), m_FontSize));
            begin = end + 1;
        }
        m_WidthVersion = m_Version;
    }
    return {m_PreferredWidth, Layout().Size.y};
}

void TextLabel::Build(TextLayout& layout, glm::vec2 rectMin, glm::vec2 rectSize, float fontSize) const
{
    layout.Glyphs.clear();
    layout.Lines.clear();
    layout.Size = glm::vec2(0.0f);
    layout.FontSize = fontSize;
    if (m_Text.empty()) return;
    const Font& font = GetFont();
    const std::string_view text = m_Text;
    // A rectangle without width, such as one not laid out yet, turns wrapping off; otherwise every
    // word would land on its own line.
    const bool wrap = m_Wrap && rectSize.x > 0.0f;
    std::size_t paragraph = 0;
    while (paragraph <= text.size())
    {
        std::size_t paragraphEnd = text.find('\n', paragraph);
        if (paragraphEnd == std::string_view::npos) paragraphEnd = text.size();
        std::size_t lineStart = paragraph;
        std::size_t word = paragraph;
        while (true)
        {
            std::size_t wordEnd = text.find(' ', word);
            if (wordEnd == std::string_view::npos || wordEnd > paragraphEnd) wordEnd = paragraphEnd;
            // A word that does not fit starts a new line, unless it is the line's first: a word
            // wider than the rectangle overflows rather than being cut.
            if (wrap && word > lineStart &&
                font.MeasureWidth(text.substr(lineStart, wordEnd - lineStart), fontSize) > rectSize.x)
            {
                // The line ends where the word begins, so it includes the space before it, which
                // AddLine trims. The same word is then tried again as the first of the new line,
                // where it is always accepted.
                AddLine(layout, lineStart, word, fontSize);
                lineStart = word;
                continue;
            }
            if (wordEnd == paragraphEnd) break;
            word = wordEnd + 1;
        }
        // Runs for an empty paragraph too, so a blank line takes up height and non-empty text has
        // at least one line; the lines - 1 below relies on that.
        AddLine(layout, lineStart, paragraphEnd, fontSize);
        paragraph = paragraphEnd + 1;
    }

    const float ascent = font.Ascent(fontSize);
    const float lineHeight = font.LineHeight(fontSize) * m_LineSpacing;
    const std::size_t lines = layout.Lines.size();
    layout.Size.y = ascent - font.Descent(fontSize) + static_cast<float>(lines - 1) * lineHeight;
    const glm::vec2 factor = AnchorFactor(m_Alignment);
    // In a rectangle 100 high starting at 0, a block of 40 has its top at 100 for the upper
    // anchors, 70 for the middle and 40 for the lower ones.
    const float blockTop = rectMin.y + layout.Size.y + (rectSize.y - layout.Size.y) * factor.y;
    for (std::size_t i = 0; i < lines; ++i)
    {
        TextLayout::Line& line = layout.Lines[i];
        line.Origin = {rectMin.x + (rectSize.x - line.Width) * factor.x,
                       blockTop - ascent - static_cast<float>(i) * lineHeight};
        for (std::size_t g = line.FirstGlyph; g < line.FirstGlyph + line.GlyphCount; ++g)
        {
            TextLayout::Glyph& glyph = layout.Glyphs[g];
            // The pen must move first: ink boxes come from AddLine relative to their own pen, so
            // they need its final position.
            glyph.Pen += line.Origin;
            glyph.InkMin += glyph.Pen;
            glyph.InkMax += glyph.Pen;
        }
    }
}

// Places glyphs from a pen starting at 0 on the baseline; Build shifts them once all lines are
// known, because alignment depends on the size of the whole block.
void TextLabel::AddLine(TextLayout& layout, std::size_t begin, std::size_t end, float fontSize) const
{
    const std::string_view text = m_Text;
    // Spaces where a line wrapped neither show nor take width.
    while (end > begin && text[end - 1] == ' ')
        --end;
    const Font& font = GetFont();
    TextLayout::Line line;
    line.FirstGlyph = layout.Glyphs.size();
    float pen = 0.0f;
    // No glyph precedes the first one, so it gets no kerning.
    int previous = -1;
    for (std::size_t i = begin; i < end;)
    {
        TextLayout::Glyph glyph;
        // NextCodepoint advances i past the bytes it reads, which is why the loop header has no
        // step.
        glyph.Codepoint = Font::NextCodepoint(text, i);
        glyph.Index = font.GlyphIndex(glyph.Codepoint);
        if (previous >= 0) pen += font.Kerning(previous, glyph.Index, fontSize);
        glyph.Pen = {pen, 0.0f};
        font.InkBox(glyph.Index, fontSize, glyph.InkMin, glyph.InkMax);
        pen += font.Advance(glyph.Index, fontSize);
        previous = glyph.Index;
        layout.Glyphs.push_back(glyph);
    }
    line.GlyphCount = layout.Glyphs.size() - line.FirstGlyph;
    line.Width = pen;
    layout.Size.x = std::max(layout.Size.x, pen);
    layout.Lines.push_back(line);
}

} // namespace engine
