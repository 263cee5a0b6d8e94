#pragma once
#include <cstddef>
#include <glm/vec2.hpp>
#include <vector>

namespace engine
{

/// Text set into lines and glyphs, in the label's local space (canvas units from its pivot).
struct TextLayout
{
    struct Glyph
    {
        char32_t Codepoint = 0;
        /// Font glyph index (for the renderer's atlas).
        int Index = 0;
        /// The pen on the baseline where the glyph is drawn.
        glm::vec2 Pen{0.0f};
        /// The glyph's ink box (min and max corners); equal for blank glyphs.
        glm::vec2 InkMin{0.0f};
        glm::vec2 InkMax{0.0f};
    };

    struct Line
    {
        std::size_t FirstGlyph = 0;
        std::size_t GlyphCount = 0;
        /// Where the line's pen starts, on its baseline.
        glm::vec2 Origin{0.0f};
        float Width = 0.0f;
    };

    std::vector<Glyph> Glyphs;
    std::vector<Line> Lines;
    /// Width of the widest line and height of the block of lines.
    glm::vec2 Size{0.0f};
    /// The em height the text was set at: the label's own, or less where it shrinks to fit.
    float FontSize = 0.0f;
};

} // namespace engine
