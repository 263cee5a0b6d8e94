/*
 * Turns the UI object trees under the active root canvases into one vertex list, one index list
 * and a run of batches that must be drawn in order, since later pieces cover earlier ones. Build
 * runs BuildOnce, which walks each tree; Walk hands images, labels and trails to their Add methods
 * together with the clip inherited from the masks above them. Each Add method first calls UseBatch
 * to continue or open a batch, then appends geometry and updates the index count of the last
 * batch, so geometry must not be added before a batch is open. Plain panels, rounded panels, text
 * and trails all sample the glyph atlas and can share a batch, while sprites are grouped by
 * texture file.
 */
#include "engine/render/ui/UiBatcher.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiComponent.h"
#include <algorithm>
#include <cmath>
#include <stb_image.h>

namespace engine
{

namespace
{
glm::u8vec4 ToBytes(const glm::vec4& color)
{
    // Adding 0.5 before the cast truncates gives rounding to nearest: 0.5 becomes 127.5 + 0.5 =
    // 128, and 1.0 becomes 255.5, which is cut to 255. The clamp keeps out-of-range colours from
    // overflowing a byte.
    const glm::vec4 scaled = glm::clamp(color, 0.0f, 1.0f) * 255.0f + 0.5f;
    return glm::u8vec4(scaled);
}

// Takes the local point at z = 0 and drops the resulting z and w without dividing, so the matrix
// has to be affine.
glm::vec2 ToScreen(const glm::mat4& toScreen, glm::vec2 local)
{
    return glm::vec2(toScreen * glm::vec4(local, 0.0f, 1.0f));
}

/// Screen pixels per local unit along the rectangle's x axis.
float PixelsPerUnit(const glm::mat4& toScreen)
{
    // The length of the transformed x axis is unaffected by rotation in the screen plane. Scale
    // along y is not looked at, so callers treat the scale as uniform.
    return glm::length(glm::vec2(toScreen[0]));
}

// Rounds outwards so that partly covered pixels stay visible: 10.3 to 20.2 becomes 10 to 21, a
// width of 11. Using x0 and y0 as lower bounds for the far edges keeps sizes from going negative;
// a clip wholly to the right of an 800 pixel screen gives x0 = x1 = 800 and width 0.
UiDrawData::Scissor ToScissor(const Rect& clip, glm::ivec2 screen)
{
    const int x0 = std::clamp(static_cast<int>(std::floor(clip.Min.x)), 0, screen.x);
    const int y0 = std::clamp(static_cast<int>(std::floor(clip.Min.y)), 0, screen.y);
    const int x1 = std::clamp(static_cast<int>(std::ceil(clip.Max().x)), x0, screen.x);
    const int y1 = std::clamp(static_cast<int>(std::ceil(clip.Max().y)), y0, screen.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Reads the size from the image header without decoding the pixels. Zero stands for unknown, both
// when no database is current and when the file can't be read; TextureOf handles that case.
glm::ivec2 ReadImageSize(std::string_view texturePath)
{
    const AssetDatabase* database = AssetDatabase::Current();
    if (!database) return glm::ivec2(0);
    const std::string file = (database->Root() / std::filesystem::path(texturePath)).string();
    int width = 0, height = 0, channels = 0;
    if (!stbi_info(file.c_str(), &width, &height, &channels)) return glm::ivec2(0);
    return {width, height};
}
} // namespace

UiBatcher::UiBatcher() : m_TextureSize(ReadImageSize) {}

void UiBatcher::SetTextureSizeSource(TextureSizeSource source)
{
    // An empty source brings back the default reader. The cached sprites hold sizes from the
    // previous source, so they are dropped, while the texture ids stay as they were for each path.
    m_TextureSize = source ? std::move(source) : TextureSizeSource(ReadImageSize);
    m_Sprites.clear();
}

const UiDrawData& UiBatcher::Build(const EventSystem& events)
{
    return Build(events, glm::ivec2(Screen::Width(), Screen::Height()));
}

// The returned data belongs to the batcher and is overwritten by the next Build.
const UiDrawData& UiBatcher::Build(const EventSystem& events, glm::ivec2 screenSize)
{
    // Set before the walk because UseBatch clamps its scissors to this size.
    m_ScreenSize = screenSize;
    BuildOnce(events);
    // A full atlas drops glyphs; starting it afresh with only this frame's glyphs nearly always
    // makes room for them.
    if (m_Atlas.Overflowed())
    {
        Log::Warning("UI glyph atlas full: starting it again");
        m_Atlas.Reset();
        // The whole frame is built again, not just the missing glyphs, because the texture
        // coordinates already written refer to the old atlas layout. An overflow in this second
        // pass is not retried; AddText leaves out the glyphs that found no room.
        BuildOnce(events);
    }
    m_Data.ScreenWidth = screenSize.x;
    m_Data.ScreenHeight = screenSize.y;
    // Taken after the last pass, once all glyphs and discs of the frame have been requested.
    m_Data.Atlas = m_Atlas.Image();
    return m_Data;
}

void UiBatcher::BuildOnce(const EventSystem& events)
{
    m_Data.Clear();
    m_HasBatch = false;
    const std::vector<Canvas*>& canvases = events.Canvases();
    for (std::size_t i = 0; i < canvases.size(); ++i)
    {
        const Canvas& canvas = *canvases[i];
        // Nested canvases are skipped here because Walk reaches them through their root; starting
        // from them too would draw them twice.
        if (!canvas.IsRootCanvas() || !canvas.IsActiveAndEnabled()) continue;
        Context context;
        context.RootCanvas = &canvas;
        Walk(canvas.GetRectTransform(), context);
    }
    // A batch opened for a piece that drew nothing (a blank label) is no batch.
    if (m_HasBatch && m_Data.Batches.back().IndexCount == 0) m_Data.Batches.pop_back();
}

// The same order and clipping as Canvas::CollectDrawList, walked here so that trails on UI
// objects take their place between the graphics.
void UiBatcher::Walk(const RectTransform& rect, Context context)
{
    const GameObject& object = rect.GetGameObject();
    // An inactive or dying object hides its whole subtree, whereas a disabled graphic below hides
    // only itself.
    if (!object.ActiveSelf() || object.IsDestroyRequested()) return;
    if (const Graphic* graphic = FindUiComponent<Graphic>(object); graphic && graphic->IsEnabled())
    {
        if (const auto* image = dynamic_cast<const Image*>(graphic))
            AddImage(*image, context);
        else if (const auto* label = dynamic_cast<const TextLabel*>(graphic))
            AddText(*label, context);
    }
    if (const TrailRenderer* trail = FindUiComponent<TrailRenderer>(object); trail && trail->IsEnabled())
        AddTrail(*trail, context);
    // The mask is applied after the object's own graphic and trail, so it clips the children only.
    // The context is passed by value, which keeps the narrowed clip from reaching siblings.
    if (const RectMask2D* mask = FindUiComponent<RectMask2D>(object); mask && mask->IsEnabled())
    {
        const Rect area = rect.ScreenRect();
        // Nested masks can only narrow the visible area; the first one has nothing to intersect
        // with and sets it.
        context.Clip = context.Clipped ? context.Clip.Intersect(area) : area;
        context.Clipped = true;
    }
    // A child without a RectTransform ends the branch, even if objects further down have one.
    // DrawsTrail relies on the same rule.
    for (const Transform* child : rect.GetTransform().Children())
        if (const RectTransform* childRect = FindUiComponent<RectTransform>(child->GetGameObject()))
            Walk(*childRect, context);
}

// Tests the screen bounding box of the four transformed corners, so a rotated rectangle near the
// clip may be kept although none of it shows; the scissor then cuts it. Only masks count here, not
// the screen edges.
bool UiBatcher::ClippedAway(const glm::mat4& toScreen, const Rect& local, const Context& context)
{
    if (!context.Clipped) return false;
    if (context.Clip.Size.x <= 0.0f || context.Clip.Size.y <= 0.0f) return true;
    const glm::vec2 a = ToScreen(toScreen, local.Min);
    const glm::vec2 b = ToScreen(toScreen, {local.Min.x, local.Max().y});
    const glm::vec2 c = ToScreen(toScreen, local.Max());
    const glm::vec2 d = ToScreen(toScreen, {local.Max().x, local.Min.y});
    const Rect bounds =
        Rect::FromMinMax(glm::min(glm::min(a, b), glm::min(c, d)), glm::max(glm::max(a, b), glm::max(c, d)));
    const Rect overlap = bounds.Intersect(context.Clip);
    return overlap.Size.x <= 0.0f || overlap.Size.y <= 0.0f;
}

// Continues the last batch when texture and scissor match, otherwise opens a new one. Clips are
// compared after rounding to whole pixels, so masks that differ by a fraction of a pixel may still
// share a batch.
void UiBatcher::UseBatch(const BatchKey& key, const Context& context)
{
    UiDrawData::Batch next;
    next.Kind = key.Kind;
    next.TextureId = key.TextureId;
    next.TexturePath = key.TexturePath;
    next.FirstIndex = static_cast<std::uint32_t>(m_Data.Indices.size());
    next.Clipped = context.Clipped;
    if (context.Clipped) next.Clip = ToScissor(context.Clip, m_ScreenSize);
    if (m_HasBatch)
    {
        UiDrawData::Batch& last = m_Data.Batches.back();
        // The id alone identifies the texture, because TextureOf gives each path its own id.
        if (last.TextureId == next.TextureId && last.Clipped == next.Clipped && last.Clip == next.Clip)
            return;
        // No indices were added since the empty batch was opened, so it can be replaced in place
        // and FirstIndex still fits.
        if (last.IndexCount == 0)
        {
            last = next;
            return;
        }
    }
    m_Data.Batches.push_back(next);
    m_HasBatch = true;
}

void UiBatcher::AddQuad(const glm::mat4& toScreen, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin,
                        glm::vec2 uvMax, glm::u8vec4 color)
{
    // Read before the vertices are pushed. With 8 vertices already present, the two triangles are
    // 8, 9, 10 and 8, 10, 11, sharing the diagonal from min to max.
    const auto base = static_cast<std::uint32_t>(m_Data.Vertices.size());
    m_Data.Vertices.push_back({ToScreen(toScreen, min), uvMin, color});
    m_Data.Vertices.push_back({ToScreen(toScreen, {min.x, max.y}), {uvMin.x, uvMax.y}, color});
    m_Data.Vertices.push_back({ToScreen(toScreen, max), uvMax, color});
    m_Data.Vertices.push_back({ToScreen(toScreen, {max.x, min.y}), {uvMax.x, uvMin.y}, color});
    for (const std::uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u})
        m_Data.Indices.push_back(base + corner);
    UiDrawData::Batch& batch = m_Data.Batches.back();
    // Counted from the batch's first index, so quads added to a continued batch extend it.
    batch.IndexCount = static_cast<std::uint32_t>(m_Data.Indices.size()) - batch.FirstIndex;
}

// Draws up to nine quads from four cut positions per axis, ending at fillRight. With x = 0, 10,
// 90, 100 and fillRight = 50, the first column is whole, the second ends at 50 with t = 40 / 80 =
// 0.5 and so uses half its texture span, and the third is skipped.
void UiBatcher::AddGrid(const glm::mat4& toScreen, const float (&x)[4], const float (&y)[4],
                        const float (&u)[4], const float (&v)[4], float fillRight, glm::u8vec4 color)
{
    for (int column = 0; column < 3; ++column)
    {
        // Skipping columns without width also protects the division below from zero.
        if (x[column + 1] <= x[column] || x[column] >= fillRight) continue;
        const float right = std::min(x[column + 1], fillRight);
        const float t = (right - x[column]) / (x[column + 1] - x[column]);
        const float uRight = u[column] + (u[column + 1] - u[column]) * t;
        for (int row = 0; row < 3; ++row)
        {
            if (y[row + 1] <= y[row]) continue;
            AddQuad(toScreen, {x[column], y[row]}, {right, y[row + 1]}, {u[column], v[row]},
                    {uRight, v[row + 1]}, color);
        }
    }
}

void UiBatcher::AddImage(const Image& image, const Context& context)
{
    const Rect rect = image.GetRectTransform().GetRect();
    const glm::u8vec4 color = ToBytes(image.DrawColor());
    // Leaves before UseBatch, so an invisible image does not break up the batch around it.
    if (rect.Size.x <= 0.0f || rect.Size.y <= 0.0f || color.w == 0 || image.FillAmount() <= 0.0f) return;
    const glm::mat4& toScreen = image.GetTransform().LocalToWorldMatrix();
    if (ClippedAway(toScreen, rect, context)) return;
    const glm::vec2 min = rect.Min;
    const glm::vec2 max = rect.Max();
    // Fill runs from left to right: a 200 wide image at 0.25 ends 50 units from its left edge.
    const float fillRight = min.x + rect.Size.x * image.FillAmount();

    if (const Sprite* sprite = image.GetSprite())
    {
        const SpriteTexture& texture = TextureOf(*sprite);
        UseBatch({UiDrawData::TextureKind::Sprite, texture.TextureId, texture.Path}, context);
        glm::vec2 uvMin(0.0f);
        glm::vec2 uvMax(1.0f);
        const glm::vec4& pixels = texture.PixelRect;
        // Without a texture size the pixel rectangle can't be turned into texture coordinates, so
        // the whole image, 0 to 1, is used.
        const bool known = texture.Size.x > 0.0f && texture.Size.y > 0.0f;
        if (known && pixels.z > 0.0f && pixels.w > 0.0f)
        {
            uvMin = glm::vec2(pixels.x, pixels.y) / texture.Size;
            uvMax = glm::vec2(pixels.x + pixels.z, pixels.y + pixels.w) / texture.Size;
        }
        const glm::vec4 border = sprite->Border();
        // Borders need the texture size as well, so an unknown size falls back to a single quad.
        if (!known || border == glm::vec4(0.0f))
        {
            // The texture is cut by the same share as the quad, so a partial fill reveals the
            // picture instead of squeezing it.
            const float t = image.FillAmount();
            AddQuad(toScreen, min, {fillRight, max.y}, uvMin, {uvMin.x + (uvMax.x - uvMin.x) * t, uvMax.y},
                    color);
            return;
        }
        // Borders are sprite pixels, one canvas unit each; a rectangle too small for them
        // shrinks them in proportion rather than letting them overlap.
        const float shrinkX = std::min(1.0f, rect.Size.x / std::max(border.x + border.z, 1e-6f));
        // Two 20 pixel borders on a side 20 units long give 20 / 40 = 0.5, so each takes 10 units.
        // The lower limit on the divisor covers sprites with no border along this axis.
        const float shrinkY = std::min(1.0f, rect.Size.y / std::max(border.y + border.w, 1e-6f));
        const glm::vec4 local(border.x * shrinkX, border.y * shrinkY, border.z * shrinkX, border.w * shrinkY);
        // Uses the unshrunk border, so a shrunk corner still shows its full artwork, only smaller.
        const glm::vec4 uvBorder = border / glm::vec4(texture.Size, texture.Size);
        const float x[4] = {min.x, min.x + local.x, max.x - local.z, max.x};
        const float y[4] = {min.y, min.y + local.y, max.y - local.w, max.y};
        const float u[4] = {uvMin.x, uvMin.x + uvBorder.x, uvMax.x - uvBorder.z, uvMax.x};
        const float v[4] = {uvMin.y, uvMin.y + uvBorder.y, uvMax.y - uvBorder.w, uvMax.y};
        AddGrid(toScreen, x, y, u, v, fillRight, color);
        return;
    }

    UseBatch({}, context);
    // Limited to half the shorter side, where opposite corners meet.
    const float radius = std::min({image.CornerRadius(), rect.Size.x * 0.5f, rect.Size.y * 0.5f});
    if (radius <= 0.0f)
    {
        // Both corners get the same coordinate, so the whole quad samples one solid spot and shows
        // the plain colour.
        const glm::vec2 solid = m_Atlas.SolidUv();
        AddQuad(toScreen, min, {fillRight, max.y}, solid, solid, color);
        return;
    }
    // A rounded panel is a disc from the atlas, nine-sliced: its quarters are the corners and
    // its middle row and column stretch into the edges.
    const UiGlyphAtlas::Region& disc = m_Atlas.DiscFor(radius * PixelsPerUnit(toScreen));
    // The disc is requested in screen pixels but placed in local units: a radius of 8 at scale 2
    // asks for 16 pixels and still covers 8 units.
    const glm::vec2 d0 = UiGlyphAtlas::ToUv(glm::vec2(disc.Min));
    const glm::vec2 dc = UiGlyphAtlas::ToUv(glm::vec2(disc.Min) + glm::vec2(disc.Size) * 0.5f);
    const glm::vec2 d1 = UiGlyphAtlas::ToUv(glm::vec2(disc.Min + disc.Size));
    const float x[4] = {min.x, min.x + radius, max.x - radius, max.x};
    const float y[4] = {min.y, min.y + radius, max.y - radius, max.y};
    // The disc's centre appears twice, so the middle column has no texture width and repeats the
    // centre line across the panel.
    const float u[4] = {d0.x, dc.x, dc.x, d1.x};
    const float v[4] = {d0.y, dc.y, dc.y, d1.y};
    AddGrid(toScreen, x, y, u, v, fillRight, color);
}

void UiBatcher::AddText(const TextLabel& label, const Context& context)
{
    const glm::u8vec4 color = ToBytes(label.DrawColor());
    if (color.w == 0 || label.Text().empty()) return;
    const TextLayout& layout = label.Layout();
    const glm::mat4& toScreen = label.GetTransform().LocalToWorldMatrix();
    const float scale = PixelsPerUnit(toScreen);
    const float fontSize = layout.FontSize;
    // Below half a pixel the size would round to 0, so such text is skipped.
    if (fontSize * scale < 0.5f) return;
    // Rasterised at the size it shows on screen, so that glyphs map texel to pixel.
    const int rasterSize =
        std::clamp(static_cast<int>(std::lround(fontSize * scale)), 1, UiGlyphAtlas::MaxGlyphPixels);
    // Converts atlas texels back to label units. Font size 20 at scale 1.5 is rasterised at 30,
    // giving 20 / 30 units per texel; when the raster size hits its upper limit, the ratio grows
    // and the glyph is stretched.
    const float unitsPerTexel = fontSize / static_cast<float>(rasterSize);
    // Whole-pixel placement keeps unscaled, unrotated text crisp; anything else is filtered anyway.
    const bool snap = std::abs(toScreen[0].y) < 1e-4f && std::abs(toScreen[1].x) < 1e-4f &&
                      std::abs(unitsPerTexel * scale - 1.0f) < 1e-3f;
    const Font& font = label.GetFont();
    UseBatch({}, context);
    for (const TextLayout::Glyph& glyph : layout.Glyphs)
    {
        // Glyphs without ink, such as spaces, need no atlas room.
        if (glyph.InkMin == glyph.InkMax) continue;
        const UiGlyphAtlas::Glyph* entry = m_Atlas.FindOrAdd(font, glyph.Index, rasterSize);
        if (!entry) continue;
        // The vertical offset counts downwards from the pen to the glyph's top row, so offset plus
        // height reaches its bottom: -12 and 15 put the bottom 3 texels below the pen.
        glm::vec2 min(glyph.Pen.x + static_cast<float>(entry->Offset.x) * unitsPerTexel,
                      glyph.Pen.y - static_cast<float>(entry->Offset.y + entry->Area.Size.y) * unitsPerTexel);
        if (snap)
        {
            const glm::vec2 screen = ToScreen(toScreen, min);
            // The shift is found in pixels and divided by the scale to return to label units: at
            // scale 2, a corner at 10.3 moves by -0.3 pixels, or -0.15 units.
            min += (glm::round(screen) - screen) / scale;
        }
        const glm::vec2 max = min + glm::vec2(entry->Area.Size) * unitsPerTexel;
        // Tested per glyph, so a long label in a small mask adds only the glyphs that may show.
        // The atlas entry is needed first for its size, so clipped glyphs take up atlas room too.
        if (ClippedAway(toScreen, Rect::FromMinMax(min, max), context)) continue;
        AddQuad(toScreen, min, max, UiGlyphAtlas::ToUv(glm::vec2(entry->Area.Min)),
                UiGlyphAtlas::ToUv(glm::vec2(entry->Area.Min + entry->Area.Size)), color);
    }
}

void UiBatcher::AddTrail(const TrailRenderer& trail, const Context& context)
{
    const std::vector<TrailRenderer::Point>& points = trail.Points();
    // Trail positions are used as screen coordinates directly, without going through ToScreen.
    const glm::vec2 head(trail.GetTransform().Position());
    // The ribbon runs up to the object itself, not only to the last point it left behind.
    const bool withHead =
        trail.Emitting() && (points.empty() || glm::distance(head, glm::vec2(points.back().Position)) > 0.5f);
    const std::size_t count = points.size() + (withHead ? 1 : 0);
    // A ribbon needs two points to have a direction and an area.
    if (count < 2) return;
    const auto at = [&](std::size_t i) { return i < points.size() ? glm::vec2(points[i].Position) : head; };
    // Widths are canvas units, like every other size on the canvas.
    const float widthScale = context.RootCanvas ? context.RootCanvas->ScaleFactor() : 1.0f;
    const glm::vec2 solid = m_Atlas.SolidUv();
    UseBatch({}, context);
    const auto base = static_cast<std::uint32_t>(m_Data.Vertices.size());
    glm::vec2 normal(0.0f, 1.0f);
    for (std::size_t i = 0; i < count; ++i)
    {
        // The direction comes from the neighbours on both sides, which smooths the bends; the
        // first and last points use their single neighbour.
        const glm::vec2 tangent = at(std::min(i + 1, count - 1)) - at(i > 0 ? i - 1 : 0);
        // When the neighbours coincide there is no direction to normalise, so the previous normal
        // is kept, or the upward one at the start.
        if (glm::dot(tangent, tangent) > 1e-8f) normal = glm::normalize(glm::vec2(-tangent.y, tangent.x));
        // Points fade and thin with age; the head is brand new.
        const float age = i < points.size() ? trail.AgeOf(points[i]) : 0.0f;
        // Age 0 gives the start width and age 1 the end width: from 10 to 2 at age 0.5 is 6, so 3
        // units to each side before canvas scaling.
        const float halfWidth =
            (trail.StartWidth() + (trail.EndWidth() - trail.StartWidth()) * age) * widthScale * 0.5f;
        const glm::u8vec4 color = ToBytes(trail.StartColor() + (trail.EndColor() - trail.StartColor()) * age);
        const glm::vec2 p = at(i);
        m_Data.Vertices.push_back({p + normal * halfWidth, solid, color});
        m_Data.Vertices.push_back({p - normal * halfWidth, solid, color});
        if (i == 0) continue;
        // Each point adds two vertices, so point i joins its pair to the one before. For i = 1 and
        // base 0 the triangles are 0, 1, 3 and 0, 3, 2.
        const std::uint32_t a = base + static_cast<std::uint32_t>(2 * (i - 1));
        for (const std::uint32_t index : {a, a + 1, a + 3, a, a + 3, a + 2})
            m_Data.Indices.push_back(index);
    }
    UiDrawData::Batch& batch = m_Data.Batches.back();
    batch.IndexCount = static_cast<std::uint32_t>(m_Data.Indices.size()) - batch.FirstIndex;
}

// Tells from the hierarchy alone whether Walk can reach the trail: each object from the trail up
// to the nearest canvas, both included, must have a RectTransform. Active and enabled states are
// not considered.
bool UiBatcher::DrawsTrail(const TrailRenderer& trail)
{
    // The walk goes down through UI objects only, so a gap in the chain hides the trail from it.
    for (const Transform* t = &trail.GetTransform(); t; t = t->Parent())
    {
        const GameObject& object = t->GetGameObject();
        if (!FindUiComponent<RectTransform>(object)) return false;
        if (FindUiComponent<Canvas>(object)) return true;
    }
    return false;
}

const UiBatcher::SpriteTexture& UiBatcher::TextureOf(const Sprite& sprite)
{
    // Creates the entry on first use. Ids handed out below start at 2, so an id of 0 marks an
    // entry not yet filled in.
    SpriteTexture& texture = m_Sprites[&sprite];
    // A sprite changed by an image loader (or a new asset where an old one was) is looked up again.
    if (texture.TextureId != 0 && texture.Path == sprite.TexturePath() &&
        texture.PixelRect == sprite.PixelRect())
        return texture;
    texture.Path = sprite.TexturePath();
    texture.PixelRect = sprite.PixelRect();
    const auto next = static_cast<std::uint32_t>(m_TextureIds.size() + 2);
    // A path seen before keeps its id, so sprites cut from the same file can share a batch. The
    // first path gets 2, the next new one 3.
    texture.TextureId = m_TextureIds.try_emplace(texture.Path, next).first->second;
    texture.Size = glm::vec2(m_TextureSize(texture.Path));
    if (texture.Size.x <= 0.0f || texture.Size.y <= 0.0f)
    {
        // Both parts are zeroed so that AddImage sees the size as unknown. The entry already has
        // its id, so the lookup and the warning are not repeated each frame while the sprite stays
        // the same.
        texture.Size = glm::vec2(0.0f);
        Log::Warning("UI sprite texture size unknown, drawing the whole image: " + texture.Path);
    }
    return texture;
}

} // namespace engine
