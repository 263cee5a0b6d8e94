#pragma once
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextLayout.h"
#include <cstdint>
#include <string>
#include <string_view>

namespace engine
{

class Font;

/// A line or a few lines of text in DejaVu Sans, set inside the object's rectangle. Unlike
/// images, labels take no pointer hits unless made raycast targets, so that a caption over the
/// pitch does not count as "over UI".
class TextLabel final : public Graphic
{
public:
    TextLabel();

    const std::string& Text() const { return m_Text; }
    void SetText(std::string_view text);
    /// The em height in canvas units.
    float FontSize() const { return m_FontSize; }
    void SetFontSize(float size);
    TextAnchor Alignment() const { return m_Alignment; }
    void SetAlignment(TextAnchor alignment);
    bool Bold() const { return m_Bold; }
    void SetBold(bool bold);
    /// Whether lines wider than the rectangle break at spaces; `\n` always breaks.
    bool Wrap() const { return m_Wrap; }
    void SetWrap(bool wrap);
    /// The smallest em height the text may shrink to where it does not fit its rectangle at
    /// `FontSize` (a balance that grows a digit, a longer name); 0, the default, never shrinks.
    float MinFontSize() const { return m_MinFontSize; }
    void SetMinFontSize(float size);
    /// Multiplier of the font's line height.
    float LineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing);

    /// Throws std::runtime_error naming the font file when it is missing.
    const Font& GetFont() const;
    /// The text set in the current rectangle with the current alignment; rebuilt only after a change.
    const TextLayout& Layout() const;
    /// Width of the widest line left unwrapped, and height of the text as it wraps at the
    /// current width: what a content size fitter or layout group sizes the label to.
    glm::vec2 PreferredSize() const;

    static void Reflect(TypeBuilder<TextLabel>& t);

private:
    /// A new version of what the label shows.
    void Changed();
    void Build(TextLayout& layout, glm::vec2 rectMin, glm::vec2 rectSize, float fontSize) const;
    void AddLine(TextLayout& layout, std::size_t begin, std::size_t end, float fontSize) const;

    std::string m_Text;
    float m_FontSize = 36.0f;
    float m_MinFontSize = 0.0f;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    bool m_Bold = false;
    bool m_Wrap = true;
    float m_LineSpacing = 1.0f;

    /// What the cached layout was built from; any difference rebuilds it.
    struct LayoutKey
    {
        std::uint64_t Version = 0;
        glm::vec2 RectMin{0.0f};
        glm::vec2 RectSize{0.0f};
        bool operator==(const LayoutKey&) const = default;
    };
    std::uint64_t m_Version = 1;
    mutable TextLayout m_Layout;
    mutable LayoutKey m_LayoutKey;
    mutable std::uint64_t m_WidthVersion = 0;
    mutable float m_PreferredWidth = 0.0f;
};

} // namespace engine
