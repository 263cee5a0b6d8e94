#pragma once
#include <filesystem>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct stbtt_fontinfo;

namespace engine
{

/// A TrueType font read with stb_truetype: measures text for labels and layout, and rasterises
/// glyphs for the renderer's glyph atlas. Sizes are em heights in any unit (canvas units for
/// labels, pixels for bitmaps); every metric comes back in that unit.
class Font
{
public:
    static constexpr const char* RegularFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* BoldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    /// DejaVu Sans (regular or bold), loaded on first use and kept for the run. Throws
    /// std::runtime_error naming the file when it is missing (package fonts-dejavu-core).
    static const Font& Default(bool bold = false);
    /// Throws std::runtime_error naming the file when it cannot be read or is not a TrueType font.
    static std::unique_ptr<Font> Load(const std::filesystem::path& file);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& File() const { return m_File; }

    /// Height of the tallest letters above the baseline.
    float Ascent(float size) const { return static_cast<float>(m_Ascent) * Scale(size); }
    /// Depth below the baseline, as a negative number.
    float Descent(float size) const { return static_cast<float>(m_Descent) * Scale(size); }
    /// Baseline-to-baseline distance of consecutive lines.
    float LineHeight(float size) const
    {
        return static_cast<float>(m_Ascent - m_Descent + m_LineGap) * Scale(size);
    }

    /// The font's glyph for a code point; 0 (the missing-glyph box) when it has none.
    int GlyphIndex(char32_t codepoint) const;
    float Advance(int glyph, float size) const;
    /// Extra spacing between two glyphs that follow each other (usually negative or zero).
    float Kerning(int left, int right, float size) const;
    /// Width of a run of UTF-8 text set on one line, kerning included.
    float MeasureWidth(std::string_view text, float size) const;
    /// The glyph's ink relative to the pen on the baseline, y up. Empty glyphs (space) give zeros.
    void InkBox(int glyph, float size, glm::vec2& min, glm::vec2& max) const;

    /// An 8-bit coverage image of one glyph, rows from the top.
    struct Bitmap
    {
        int Width = 0;
        int Height = 0;
        /// From the pen on the baseline to the image's top-left pixel; y grows downwards.
        int OffsetX = 0;
        int OffsetY = 0;
        std::vector<unsigned char> Pixels;
    };
    Bitmap Rasterize(int glyph, float pixelSize) const;

    /// Reads the code point at `index` of UTF-8 text and moves `index` past it; malformed bytes
    /// read as U+FFFD one byte at a time, so any input terminates.
    static char32_t NextCodepoint(std::string_view text, std::size_t& index);

private:
    struct Passkey
    {
    };

public:
    /// Made through Load or Default only.
    explicit Font(Passkey);

private:
    float Scale(float size) const { return size * m_EmScale; }

    std::string m_File;
    std::vector<unsigned char> m_Data;
    std::unique_ptr<stbtt_fontinfo> m_Info;
    int m_Ascent = 0;
    int m_Descent = 0;
    int m_LineGap = 0;
    /// Font units to em: the scale for a size of 1.
    float m_EmScale = 0.0f;
    /// Glyphs and advances of ASCII, which nearly all of the game's text is.
    int m_AsciiGlyph[128] = {};
    int m_AsciiAdvance[128] = {};
};

} // namespace engine
