#pragma once
#include "engine/render/ui/UiDrawData.h"
#include "engine/render/ui/UiGlyphAtlas.h"
#include "engine/ui/Rect.h"
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine
{

class Canvas;
class EventSystem;
class Graphic;
class Image;
class RectTransform;
class Sprite;
class TextLabel;
class TrailRenderer;

/// Turns a world's canvases into one frame of UiDrawData: images (plain, sprite, nine-sliced,
/// rounded, filled) as quads, labels as one quad per visible glyph from the glyph atlas, and
/// trails that sit on a canvas as ribbons, all in the order the canvases draw them (canvases by
/// sorting order, parents before children, later siblings on top), with the clip rectangle of
/// the masks above them. Consecutive pieces with the same texture and clip share a batch. The
/// lists keep their memory between frames, so a steady frame allocates nothing.
class UiBatcher
{
public:
    /// Width and height in pixels of an image file named by content path ("UI/Atlas.png"), or
    /// zero when unknown. The default reads the file's header under the current AssetDatabase's
    /// root; a renderer that already has the texture may answer instead.
    using TextureSizeSource = std::function<glm::ivec2(std::string_view texturePath)>;

    UiBatcher();

    void SetTextureSizeSource(TextureSizeSource source);

    /// Builds the frame for a screen of `screenSize` pixels from what the event system's canvases
    /// show now (lay them out first; the frame does so before rendering).
    const UiDrawData& Build(const EventSystem& events, glm::ivec2 screenSize);
    /// The same for the current screen size.
    const UiDrawData& Build(const EventSystem& events);
    const UiDrawData& Data() const { return m_Data; }
    const UiGlyphAtlas& Atlas() const { return m_Atlas; }

    /// Whether the UI pass draws this trail (it sits on a canvas, below UI objects all the way
    /// up); the world pass leaves such trails alone.
    static bool DrawsTrail(const TrailRenderer& trail);

    /// Texture ids for the kinds that are not sprites (see UiDrawData::Batch::TextureId).
    static constexpr std::uint32_t WhiteTextureId = 0;
    static constexpr std::uint32_t AtlasTextureId = 1;

private:
    /// A sprite's texture as the batcher knows it, found once per sprite.
    struct SpriteTexture
    {
        std::string Path;
        glm::vec4 PixelRect{0.0f};
        std::uint32_t TextureId = 0;
        /// Texture size in pixels; zero when unknown (the whole texture is drawn then).
        glm::vec2 Size{0.0f};
    };
    /// What the walk carries down the hierarchy.
    struct Context
    {
        const Canvas* RootCanvas = nullptr;
        Rect Clip;
        bool Clipped = false;
    };
    /// The batch state of the piece being added.
    struct BatchKey
    {
        UiDrawData::TextureKind Kind = UiDrawData::TextureKind::Atlas;
        std::uint32_t TextureId = AtlasTextureId;
        std::string_view TexturePath;
    };

    void BuildOnce(const EventSystem& events);
    void Walk(const RectTransform& rect, Context context);
    void AddImage(const Image& image, const Context& context);
    void AddText(const TextLabel& label, const Context& context);
    void AddTrail(const TrailRenderer& trail, const Context& context);

    /// Starts a new batch unless the last one has the same texture and clip.
    void UseBatch(const BatchKey& key, const Context& context);
    /// Adds a quad from its local-space corners (min, max) mapped by `toScreen`, with uv corners.
    void AddQuad(const glm::mat4& toScreen, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                 glm::u8vec4 color);
    /// Adds a 3 x 3 grid of quads: x and y hold the four grid lines in local space, u and v
    /// the matching texture coordinates; columns right of `fillRight` are cut away.
    void AddGrid(const glm::mat4& toScreen, const float (&x)[4], const float (&y)[4], const float (&u)[4],
                 const float (&v)[4], float fillRight, glm::u8vec4 color);
    const SpriteTexture& TextureOf(const Sprite& sprite);
    /// Whether a local rectangle mapped to the screen falls outside the clip entirely.
    static bool ClippedAway(const glm::mat4& toScreen, const Rect& local, const Context& context);

    UiDrawData m_Data;
    UiGlyphAtlas m_Atlas;
    TextureSizeSource m_TextureSize;
    std::unordered_map<const Sprite*, SpriteTexture> m_Sprites;
    std::unordered_map<std::string, std::uint32_t> m_TextureIds;
    glm::ivec2 m_ScreenSize{0};
    bool m_HasBatch = false;
};

} // namespace engine
