/*
 * Loads a TrueType file once, then answers measuring and rasterising calls from the parsed data.
 * Load fills the byte buffer, parses it into m_Info and caches the vertical metrics and the ASCII
 * glyphs. stb_truetype keeps a pointer into m_Data, so that buffer must stay unchanged for as long
 * as the font lives. Metrics are held in integer font units and reach the caller's unit through
 * Scale. Text passes through NextCodepoint, then GlyphIndex, and the glyph index then goes to the
 * per-glyph calls.
 */
#include "engine/ui/Font.h"
#include <fstream>
#include <stb/stb_truetype.h>
#include <stdexcept>

namespace engine
{

namespace
{
constexpr char32_t Replacement = 0xFFFD;

std::unique_ptr<Font> LoadDefault(const char* file)
{
    if (!std::filesystem::exists(file))
        throw std::runtime_error(std::string("font file missing: ") + file +
                                 " (install the package fonts-dejavu-core)");
    return Font::Load(file);
}
} // namespace

const Font& Font::Default(bool bold)
{
    if (bold)
    {
        // If LoadDefault throws, this static stays uninitialised and the next call tries again.
        // Each weight has its own, so asking for one does not load the other.
        static const std::unique_ptr<Font> boldFont = LoadDefault(BoldFile);
        return *boldFont;
    }
    static const std::unique_ptr<Font> regular = LoadDefault(RegularFile);
    return *regular;
}

std::unique_ptr<Font> Font::Load(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read font file " + file.string());
    // make_unique cannot reach a private constructor, so the constructor is public and takes the
    // privately named Passkey instead.
    auto font = std::make_unique<Font>(Passkey{});
    font->m_File = file.string();
    font->m_Data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    font->m_Info = std::make_unique<stbtt_fontinfo>();
    // stb_truetype is given no length and would read past an empty buffer, so an empty file
    // becomes offset -1 first.
    const int offset = font->m_Data.empty() ? -1 : stbtt_GetFontOffsetForIndex(font->m_Data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(font->m_Info.get(), font->m_Data.data(), offset))
        throw std::runtime_error("not a TrueType font: " + file.string());
    stbtt_GetFontVMetrics(font->m_Info.get(), &font->m_Ascent, &font->m_Descent, &font->m_LineGap);
    font->m_EmScale = stbtt_ScaleForMappingEmToPixels(font->m_Info.get(), 1.0f);
    for (int c = 0; c < 128; ++c)
    {
        font->m_AsciiGlyph[c] = stbtt_FindGlyphIndex(font->m_Info.get(), c);
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(font->m_Info.get(), font->m_AsciiGlyph[c], &advance, &bearing);
        font->m_AsciiAdvance[c] = advance;
    }
    return font;
}

Font::Font(Passkey) {}

// Defined here because destroying m_Info needs the complete stbtt_fontinfo, which the header only
// declares.
Font::~Font() = default;

int Font::GlyphIndex(char32_t codepoint) const
{
    if (codepoint < 128) return m_AsciiGlyph[codepoint];
    return stbtt_FindGlyphIndex(m_Info.get(), static_cast<int>(codepoint));
}

float Font::Advance(int glyph, float size) const
{
    int advance = 0;
    int bearing = 0;
    stbtt_GetGlyphHMetrics(m_Info.get(), glyph, &advance, &bearing);
    return static_cast<float>(advance) * Scale(size);
}

float Font::Kerning(int left, int right, float size) const
{
    return static_cast<float>(stbtt_GetGlyphKernAdvance(m_Info.get(), left, right)) * Scale(size);
}

float Font::MeasureWidth(std::string_view text, float size) const
{
    // Whole font units are summed and scaled once at the end, so float rounding does not build up
    // along the text: at 2048 units per em, 3072 units at size 16 give 24.
    int units = 0;
    int previous = -1;
    for (std::size_t i = 0; i < text.size();)
    {
        const char32_t c = NextCodepoint(text, i);
        const int glyph = GlyphIndex(c);
        if (previous >= 0) units += stbtt_GetGlyphKernAdvance(m_Info.get(), previous, glyph);
        if (c < 128)
            units += m_AsciiAdvance[c];
        else
        {
            int advance = 0;
            int bearing = 0;
            stbtt_GetGlyphHMetrics(m_Info.get(), glyph, &advance, &bearing);
            units += advance;
        }
        previous = glyph;
    }
    return static_cast<float>(units) * Scale(size);
}

void Font::InkBox(int glyph, float size, glm::vec2& min, glm::vec2& max) const
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!stbtt_GetGlyphBox(m_Info.get(), glyph, &x0, &y0, &x1, &y1))
    {
        min = max = glm::vec2(0.0f);
        return;
    }
    const float scale = Scale(size);
    min = glm::vec2(static_cast<float>(x0), static_cast<float>(y0)) * scale;
    max = glm::vec2(static_cast<float>(x1), static_cast<float>(y1)) * scale;
}

Font::Bitmap Font::Rasterize(int glyph, float pixelSize) const
{
    Bitmap bitmap;
    const float scale = Scale(pixelSize);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(m_Info.get(), glyph, scale, scale, &x0, &y0, &x1, &y1);
    bitmap.Width = x1 - x0;
    bitmap.Height = y1 - y0;
    // The box is relative to the pen with y down: corners (1, -12) and (9, 0) give an 8 by 12
    // image at offset (1, -12).
    bitmap.OffsetX = x0;
    bitmap.OffsetY = y0;
    if (bitmap.Width <= 0 || bitmap.Height <= 0)
    {
        bitmap.Width = bitmap.Height = 0;
        return bitmap;
    }
    bitmap.Pixels.resize(static_cast<std::size_t>(bitmap.Width) * static_cast<std::size_t>(bitmap.Height));
    stbtt_MakeGlyphBitmap(m_Info.get(), bitmap.Pixels.data(), bitmap.Width, bitmap.Height, bitmap.Width,
                          scale, scale, glyph);
    return bitmap;
}

// Needs index < text.size(), as the lead byte is read unchecked. The lead byte sets the length and
// each later byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC, and index
// moves by 3.
char32_t Font::NextCodepoint(std::string_view text, std::size_t& index)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(index);
    if (lead < 0x80)
    {
        ++index;
        return lead;
    }
    int length = 0;
    char32_t value = 0;
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        value = lead & 0x1F;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        value = lead & 0x0F;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        value = lead & 0x07;
    }
    if (length == 0 || index + static_cast<std::size_t>(length) > text.size())
    {
        ++index;
        return Replacement;
    }
    for (int k = 1; k < length; ++k)
    {
        const unsigned char next = byte(index + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80)
        {
            // Only the lead byte is skipped, so the byte that broke the sequence is read afresh:
            // E2 41 gives U+FFFD, then 'A'.
            ++index;
            return Replacement;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // Indexed by length. C0 80 decodes to 0, below the 0x80 a two-byte form must reach, so it
    // gives one U+FFFD with both bytes already passed.
    constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    index += static_cast<std::size_t>(length);
    // Over-long forms and surrogates are malformed; reading them as text would let one string
    // spell another.
    if (value < Smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return Replacement;
    return value;
}

} // namespace engine
