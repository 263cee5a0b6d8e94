#pragma once
#include <cstdint>
#include <glm/gtc/type_precision.hpp>
#include <glm/vec2.hpp>
#include <string_view>
#include <vector>

namespace engine
{

class Sprite;

/// One frame of the UI as plain geometry for the renderer, built by UiBatcher after the 3D scene
/// and drawn on top of it in batch order with alpha blending (source alpha, one minus source
/// alpha; colours are not premultiplied), no depth test and no culling (mirrored or rotated UI
/// winds either way). Positions are screen pixels, origin bottom-left, y up: an orthographic
/// projection over [0, ScreenWidth] x [0, ScreenHeight] draws it.
///
/// Everything is triangles: each batch is `IndexCount` indices from `FirstIndex` into `Indices`,
/// drawn as GL_TRIANGLES with 32-bit indices (GL_UNSIGNED_INT, fine on GLES 3.0).
struct UiDrawData
{
    /// What a batch samples. Colour out = vertex colour x sample, where the sample is:
    enum class TextureKind : std::uint8_t
    {
        /// (1, 1, 1, 1): no texture needed (a 1x1 white one does).
        White,
        /// (1, 1, 1, coverage) from the single-channel atlas below (glyphs, rounded corners and a
        /// solid block for plain quads). Bound as an R8 texture, a swizzle of (ONE, ONE, ONE, RED)
        /// lets one shader serve every kind.
        Atlas,
        /// The RGBA texel of the image file at `TexturePath`.
        Sprite,
    };

    struct Vertex
    {
        /// Screen pixels, origin bottom-left.
        glm::vec2 Position{0.0f};
        /// Texture coordinates with v = 0 at the image's bottom row, so an image file loaded with
        /// its first row at the top needs flipping on upload (stbi_set_flip_vertically_on_load).
        glm::vec2 Uv{0.0f};
        /// RGBA, 0..255 each, not premultiplied (GL_UNSIGNED_BYTE, normalised).
        glm::u8vec4 Color{255};
    };

    /// A scissor rectangle in whole screen pixels, origin bottom-left: glScissor's arguments.
    struct Scissor
    {
        int X = 0;
        int Y = 0;
        int Width = 0;
        int Height = 0;
        bool operator==(const Scissor&) const = default;
    };

    struct Batch
    {
        TextureKind Kind = TextureKind::White;
        /// A small number per distinct texture, stable for the batcher's life, so a renderer can
        /// keep its textures in a vector: 0 white, 1 the atlas, 2 and up one per sprite texture.
        std::uint32_t TextureId = 0;
        /// Content path of the sprite's image file ("UI/Atlas.png"); empty for the other kinds.
        /// Points into the Sprite asset, which outlives the frame.
        std::string_view TexturePath;
        std::uint32_t FirstIndex = 0;
        std::uint32_t IndexCount = 0;
        /// Whether to scissor to `Clip` (a scroll view's viewport); otherwise no scissor.
        bool Clipped = false;
        Scissor Clip;
    };

    /// The single-channel atlas every Atlas batch samples: 8-bit coverage, rows from the bottom
    /// (row 0 is v = 0), tightly packed (GL_UNPACK_ALIGNMENT 1). `Version` changes whenever its
    /// pixels change (glyphs added, or the atlas reset when full); upload again when it differs
    /// from the version last uploaded. Filter linearly, clamp to edge.
    struct AtlasImage
    {
        const std::uint8_t* Pixels = nullptr;
        int Width = 0;
        int Height = 0;
        std::uint64_t Version = 0;
    };

    /// The screen size the data was built for, in pixels.
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    std::vector<Vertex> Vertices;
    std::vector<std::uint32_t> Indices;
    /// In drawing order.
    std::vector<Batch> Batches;
    AtlasImage Atlas;

    /// Empties the lists and keeps their memory, so that a steady frame allocates nothing.
    void Clear()
    {
        Vertices.clear();
        Indices.clear();
        Batches.clear();
    }
};

} // namespace engine
