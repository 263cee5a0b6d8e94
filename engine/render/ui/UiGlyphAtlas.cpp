/*
 * Packs a solid block, a set of discs and glyph bitmaps into one coverage image, filling shelves
 * from left to right and stacking them upwards. The block and discs go in first, at construction
 * and again after a reset, while the image is still empty. Glyphs follow on demand, found again
 * through a packed key. Running out of room sets a flag that stops new glyphs until a reset, while
 * stored ones can still be looked up.
 */
#include "engine/render/ui/UiGlyphAtlas.h"
#include "engine/ui/Font.h"
#include <algorithm>
#include <cmath>

namespace engine
{

namespace
{
/// Clear pixels kept between regions, so that linear filtering never reads a neighbour.
constexpr int Padding = 1;
constexpr int SolidSize = 4;
} // namespace

UiGlyphAtlas::UiGlyphAtlas() : m_Pixels(static_cast<std::size_t>(Width) * Height, 0)
{
    AddFixedRegions();
}

// Clearing the map invalidates glyph pointers handed out earlier. The font list survives, so font
// ids stay the same.
void UiGlyphAtlas::Reset()
{
    std::fill(m_Pixels.begin(), m_Pixels.end(), std::uint8_t{0});
    m_Glyphs.clear();
    m_ShelfCursor = glm::ivec2(0);
    m_ShelfHeight = 0;
    m_Overflowed = false;
    AddFixedRegions();
    ++m_Version;
}

void UiGlyphAtlas::AddFixedRegions()
{
    Region solid;
    // On an empty atlas the block and all six discs share the first shelf, 522 pixels wide and 258
    // high with padding, so these calls find room.
    Allocate(glm::ivec2(SolidSize), solid);
    for (int y = 0; y < SolidSize; ++y)
        for (int x = 0; x < SolidSize; ++x)
            m_Pixels[static_cast<std::size_t>(solid.Min.y + y) * Width + solid.Min.x + x] = 255;
    m_SolidUv = ToUv(glm::vec2(solid.Min) + glm::vec2(SolidSize) * 0.5f);

    // Largest first, so the shelves pack tightly.
    for (std::size_t i = DiscRadii.size(); i-- > 0;)
    {
        const int radius = DiscRadii[i];
        Region& disc = m_Discs[i];
        Allocate(glm::ivec2(radius * 2), disc);
        const float r = static_cast<float>(radius);
        for (int y = 0; y < radius * 2; ++y)
            for (int x = 0; x < radius * 2; ++x)
            {
                // Coverage of the pixel by distance from the centre: a one-pixel ramp on the rim.
                const float dx = static_cast<float>(x) + 0.5f - r;
                const float dy = static_cast<float>(y) + 0.5f - r;
                // With radius 4, the pixel at (0, 3) lies 3.54 from the centre and gets 0.96,
                // stored as 246; the corner pixel (0, 0) clamps to 0.
                const float coverage = std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
                m_Pixels[static_cast<std::size_t>(disc.Min.y + y) * Width + disc.Min.x + x] =
                    static_cast<std::uint8_t>(std::lround(coverage * 255.0f));
            }
    }
}

const UiGlyphAtlas::Region& UiGlyphAtlas::DiscFor(float screenRadius) const
{
    // Relies on the radii ascending: a screen radius of 20 picks the disc of 32.
    for (std::size_t i = 0; i < DiscRadii.size(); ++i)
        if (static_cast<float>(DiscRadii[i]) >= screenRadius) return m_Discs[i];
    return m_Discs.back();
}

bool UiGlyphAtlas::Allocate(glm::ivec2 size, Region& out)
{
    const glm::ivec2 padded = size + 2 * Padding;
    if (padded.x > Width) return false;
    // A shelf left here is never revisited; the next one starts above its tallest region.
    if (m_ShelfCursor.x + padded.x > Width)
    {
        m_ShelfCursor = glm::ivec2(0, m_ShelfCursor.y + m_ShelfHeight);
        m_ShelfHeight = 0;
    }
    if (m_ShelfCursor.y + padded.y > Height) return false;
    out.Min = m_ShelfCursor + Padding;
    out.Size = size;
    m_ShelfCursor.x += padded.x;
    m_ShelfHeight = std::max(m_ShelfHeight, padded.y);
    return true;
}

int UiGlyphAtlas::FontId(const Font& font)
{
    for (std::size_t i = 0; i < m_Fonts.size(); ++i)
        if (m_Fonts[i] == &font) return static_cast<int>(i);
    m_Fonts.push_back(&font);
    return static_cast<int>(m_Fonts.size() - 1);
}

const UiGlyphAtlas::Glyph* UiGlyphAtlas::FindOrAdd(const Font& font, int glyph, int pixelSize)
{
    pixelSize = std::clamp(pixelSize, 1, MaxGlyphPixels);
    // The glyph fills the low 32 bits, the size bits 32 to 39 and the font id the rest; the clamp
    // keeps the size within its eight bits.
    const std::uint64_t key = (static_cast<std::uint64_t>(FontId(font)) << 40) |
                              (static_cast<std::uint64_t>(pixelSize) << 32) |
                              static_cast<std::uint32_t>(glyph);
    if (const auto found = m_Glyphs.find(key); found != m_Glyphs.end())
        return found->second.Area.Size.x > 0 ? &found->second : nullptr;
    if (m_Overflowed) return nullptr;

    const Font::Bitmap bitmap = font.Rasterize(glyph, static_cast<float>(pixelSize));
    Glyph entry;
    entry.PixelSize = pixelSize;
    entry.Offset = glm::ivec2(bitmap.OffsetX, bitmap.OffsetY);
    if (bitmap.Width > 0 && bitmap.Height > 0)
    {
        if (!Allocate(glm::ivec2(bitmap.Width, bitmap.Height), entry.Area))
        {
            // Nothing is stored for this glyph, so it is tried again after a reset.
            m_Overflowed = true;
            return nullptr;
        }
        // The bitmap's rows run from the top; the atlas's from the bottom.
        for (int row = 0; row < bitmap.Height; ++row)
        {
            const std::uint8_t* source = bitmap.Pixels.data() + static_cast<std::size_t>(row) * bitmap.Width;
            // In a bitmap 10 rows high, row 0 lands on row 9 of the area.
            std::uint8_t* target =
                m_Pixels.data() +
                static_cast<std::size_t>(entry.Area.Min.y + bitmap.Height - 1 - row) * Width +
                entry.Area.Min.x;
            std::copy(source, source + bitmap.Width, target);
        }
        ++m_Version;
    }
    const Glyph& stored = m_Glyphs.emplace(key, entry).first->second;
    return stored.Area.Size.x > 0 ? &stored : nullptr;
}

} // namespace engine
