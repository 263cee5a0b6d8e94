#pragma once
#include "engine/render/ui/UiDrawData.h"
#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <unordered_map>
#include <vector>

namespace engine
{

class Font;

/// The UI pass's single-channel texture: rasterised glyphs (per font, glyph and pixel size), a
/// solid block for plain quads and trails, and anti-aliased discs whose quarters are the corners
/// of rounded panels. Fixed in size, so texture coordinates handed out stay valid until a reset;
/// when it fills up, the batcher resets it and builds the frame again.
class UiGlyphAtlas
{
public:
    static constexpr int Width = 1024;
    static constexpr int Height = 1024;
    /// Glyphs larger than this are rasterised at this size and scaled up, which keeps a huge
    /// title from eating the atlas.
    static constexpr int MaxGlyphPixels = 160;
    /// Radii of the corner discs, in atlas pixels; a corner uses the smallest one at least as
    /// large as it is on screen, so its edge stays between half a pixel and a pixel soft.
    static constexpr std::array<int, 6> DiscRadii{4, 8, 16, 32, 64, 128};

    /// A region of the atlas in pixels, rows counted from the bottom.
    struct Region
    {
        glm::ivec2 Min{0};
        glm::ivec2 Size{0};
    };

    /// A rasterised glyph: where it is and where it sits relative to the pen.
    struct Glyph
    {
        Region Area;
        /// From the pen on the baseline to the bitmap's top-left corner, in raster pixels, y down.
        glm::ivec2 Offset{0};
        /// The pixel size it was rasterised at.
        int PixelSize = 0;
    };

    UiGlyphAtlas();

    /// The glyph at `pixelSize` (clamped to 1..MaxGlyphPixels), rasterised on first use; null
    /// for blank glyphs and when the atlas has no room left (then `Overflowed()` turns true).
    const Glyph* FindOrAdd(const Font& font, int glyph, int pixelSize);
    /// The centre of the solid block, for quads that want the vertex colour alone.
    glm::vec2 SolidUv() const { return m_SolidUv; }
    /// The disc for a corner of `screenRadius` pixels (the largest disc for anything larger).
    const Region& DiscFor(float screenRadius) const;

    bool Overflowed() const { return m_Overflowed; }
    /// Forgets every glyph and starts again with the block and discs.
    void Reset();

    std::uint64_t Version() const { return m_Version; }
    UiDrawData::AtlasImage Image() const { return {m_Pixels.data(), Width, Height, m_Version}; }
    /// Coverage of one atlas pixel (tests).
    std::uint8_t PixelAt(int x, int y) const { return m_Pixels[static_cast<std::size_t>(y) * Width + x]; }

    static glm::vec2 ToUv(glm::vec2 pixel) { return pixel / glm::vec2(Width, Height); }

private:
    /// Finds room for a `size` region on the shelves, with a pixel of clear space around it.
    bool Allocate(glm::ivec2 size, Region& out);
    void AddFixedRegions();
    int FontId(const Font& font);

    std::vector<std::uint8_t> m_Pixels;
    /// Blank glyphs are kept too (with an empty area), so they are not rasterised every frame.
    std::unordered_map<std::uint64_t, Glyph> m_Glyphs;
    std::vector<const Font*> m_Fonts;
    std::array<Region, DiscRadii.size()> m_Discs{};
    glm::vec2 m_SolidUv{0.0f};
    glm::ivec2 m_ShelfCursor{0};
    int m_ShelfHeight = 0;
    bool m_Overflowed = false;
    std::uint64_t m_Version = 1;
};

} // namespace engine
