/*
 * Checks the draw data a UiBatcher makes from a tree of UI components: quads, texture coordinates,
 * batches, clips and trail ribbons. A typical test sets up a canvas through the fixture, calls
 * Build, which runs the layout and then the batcher, and reads the vertex, index and batch arrays.
 * Sizes are set in canvas units, while expected values are in pixels with y up, at half the
 * number. The batcher keeps its glyph atlas between builds, which the tests on repeated frames and
 * on a full atlas rely on. The atlas is also tested by itself, without a batcher.
 */
#include "engine/render/ui/UiBatcher.h"
#include "../../core/LogCapture.h"
#include "../../ui/UiFixture.h"
#include "engine/core/Transform.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextLabel.h"
#include <algorithm>
#include <string>

using namespace engine;

namespace
{

using Kind = UiDrawData::TextureKind;

/// Screen-space bounds of `count` vertices from `first`.
Rect Bounds(const UiDrawData& data, std::size_t first, std::size_t count)
{
    // Starts inside out, so that the first vertex sets both corners. With a count of zero the
    // result stays inside out, from 1e9 to -1e9.
    glm::vec2 min(1e9f);
    glm::vec2 max(-1e9f);
    // The range must lie within Vertices, as indexing a vector checks nothing; callers assert the
    // vertex count first.
    for (std::size_t i = first; i < first + count; ++i)
    {
        min = glm::min(min, data.Vertices[i].Position);
        max = glm::max(max, data.Vertices[i].Position);
    }
    return Rect::FromMinMax(min, max);
}

// Bounds of the texture coordinates instead of the positions. Taking the minimum and maximum loses
// which way up a quad samples its texture, so GlyphsStandUpright looks at the vertices one by one.
Rect UvBounds(const UiDrawData& data, std::size_t first, std::size_t count)
{
    glm::vec2 min(1e9f);
    glm::vec2 max(-1e9f);
    for (std::size_t i = first; i < first + count; ++i)
    {
        min = glm::min(min, data.Vertices[i].Uv);
        max = glm::max(max, data.Vertices[i].Uv);
    }
    return Rect::FromMinMax(min, max);
}

/// The batch that draws the triangle starting at `index`.
const UiDrawData::Batch& BatchOf(const UiDrawData& data, std::size_t index)
{
    // A batch covers a half-open range: with FirstIndex 6 and IndexCount 6 it owns the indices 6
    // to 11, and 12 belongs to the next one.
    for (const UiDrawData::Batch& batch : data.Batches)
        if (index >= batch.FirstIndex && index < batch.FirstIndex + batch.IndexCount) return batch;
    // Throwing fails the running test with the index in the message, where there would be no batch
    // to return a reference to.
    throw std::runtime_error("index " + std::to_string(index) + " in no batch");
}

// Adds one batcher and one canvas to the UI fixture, with helpers that make the pieces a test
// draws.
class UiBatcherTest : public UiFixture
{
protected:
    UiBatcherTest()
    {
        // Texture sizes come from this function, so the sprite paths need no image behind them. A
        // sprite's pixel rectangle is divided by this size to get its texture coordinates: pixel
        // 32 of UI/Big.png is 0.25.
        m_Batcher.SetTextureSizeSource(
            [this](std::string_view path)
            { return path == "UI/Big.png" ? glm::ivec2(128, 128) : glm::ivec2(64, 64); });
        m_Canvas = &MakeCanvas();
    }

    // Lays out and batches the fixture's world as one frame on the 540 x 960 screen. Treat the
    // result as good until the next call, and copy what has to be compared across two builds.
    const UiDrawData& Build()
    {
        // The layout goes first, for the batcher to see the rectangles and texts the test has just
        // set.
        Events().UpdateLayout();
        return m_Batcher.Build(Events(), {540, 960});
    }

    Image& Rounded(std::string_view name, Component& parent, glm::vec2 position, glm::vec2 size, float radius)
    {
        Image& image = MakeImage(name, parent, position, size);
        // The radius is in canvas units like the size: 55 comes out as 27.5 pixels.
        image.SetCornerRadius(radius);
        return image;
    }

    // Makes a centred label on one line. The default rectangle, 500 x 100 pixels, leaves room for
    // the short texts; longer ones pass their own size.
    TextLabel& Label(std::string_view name, Component& parent, std::string_view text, float fontSize,
                     glm::vec2 size = {1000, 200})
    {
        RectTransform& rect = MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
        TextLabel& label = rect.GetGameObject().AddComponent<TextLabel>();
        label.SetText(text);
        label.SetFontSize(fontSize);
        // A wrapped line would break the tests that expect glyphs to run from left to right.
        label.SetWrap(false);
        label.SetAlignment(TextAnchor::MiddleCenter);
        return label;
    }

    // The rectangle is x, y, width and height in texture pixels, and the border is left, bottom,
    // right and top. Images are given the sprite's address, so keep the returned sprite in a local
    // that outlives the builds using it.
    static Sprite MakeSprite(std::string path, glm::vec4 rect, glm::vec4 border = glm::vec4(0.0f))
    {
        Sprite sprite;
        sprite.SetTexture(std::move(path), rect);
        sprite.SetBorder(border);
        return sprite;
    }

    // One batcher for the whole test, so that glyphs placed by one Build are found again by the
    // next.
    UiBatcher m_Batcher;
    // Set by the constructor; the canvas belongs to the fixture's world.
    Canvas* m_Canvas = nullptr;
};

// One image and the pixels it must cover. Position and Size are in canvas units, PixelMin and
// PixelMax in screen pixels from the bottom left.
struct ImageCase
{
    const char* Name;
    glm::vec2 Anchor;
    glm::vec2 Pivot;
    glm::vec2 Position;
    glm::vec2 Size;
    // The share of the width that is drawn, counted from the left edge.
    float Fill;
    glm::vec2 PixelMin;
    glm::vec2 PixelMax;
};

} // namespace

// The fixture's screen is 540 x 960: half the 1080 x 1920 reference, so a canvas unit is half a pixel.
TEST_F(UiBatcherTest, AnImageIsOneQuadOnItsScreenPixels)
{
    // Worked for the top-right row: the anchor is the screen corner (540, 960), the offset (-20,
    // -40) is (-10, -20) pixels, so the upper corner is (530, 940). The size of 300 x 110 units is
    // 150 x 55 pixels, which puts the lower corner at (380, 885). The half-filled row keeps its
    // left edge at 220 and ends at 270 instead of 320.
    const ImageCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, 1.0f, {220, 455}, {320, 505}},
        {"top-right corner", {1, 1}, {1, 1}, {-20, -40}, {300, 110}, 1.0f, {380, 885}, {530, 940}},
        {"bottom-left corner", {0, 0}, {0, 0}, {100, 200}, {50, 50}, 1.0f, {50, 100}, {75, 125}},
        {"filled to half", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, 0.5f, {220, 455}, {270, 505}},
    };
    for (const ImageCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // A new world and batcher for each row, so that the four vertices can come from this image
        // alone.
        World world;
        Canvas& canvas = world.CreateGameObject("Canvas").AddComponent<Canvas>();
        GameObject& object = world.CreateGameObject("Image", &canvas.GetTransform());
        RectTransform& rect = object.AddComponent<RectTransform>();
        rect.SetAnchors(c.Anchor, c.Anchor);
        rect.SetPivot(c.Pivot);
        rect.SetSizeDelta(c.Size);
        rect.SetAnchoredPosition(c.Position);
        Image& image = object.AddComponent<Image>();
        image.SetColor({1.0f, 0.5f, 0.0f, 0.5f});
        image.SetFillAmount(c.Fill);
        // This world is not the fixture's, so the layout that Build would run has to be called
        // here.
        world.Extension<EventSystem>().UpdateLayout();

        UiBatcher batcher;
        const UiDrawData& data = batcher.Build(world.Extension<EventSystem>(), {540, 960});
        ASSERT_EQ(data.Vertices.size(), 4u);
        ASSERT_EQ(data.Indices.size(), 6u);
        ASSERT_EQ(data.Batches.size(), 1u);
        EXPECT_EQ(data.Batches[0].Kind, Kind::Atlas);
        EXPECT_FALSE(data.Batches[0].Clipped);
        EXPECT_EQ(data.ScreenWidth, 540);
        EXPECT_EQ(data.ScreenHeight, 960);
        const Rect bounds = Bounds(data, 0, 4);
        EXPECT_TRUE(Near(bounds.Min, c.PixelMin));
        EXPECT_TRUE(Near(bounds.Max(), c.PixelMax));
        for (const UiDrawData::Vertex& v : data.Vertices)
        {
            // Half of 255 is 127.5, which must round up to 128 rather than be cut to 127.
            EXPECT_EQ(v.Color, glm::u8vec4(255, 128, 0, 128));
            // A plain quad samples the atlas's solid block only.
            EXPECT_EQ(batcher.Atlas().PixelAt(static_cast<int>(v.Uv.x * UiGlyphAtlas::Width),
                                              static_cast<int>(v.Uv.y * UiGlyphAtlas::Height)),
                      255);
        }
    }
}

// Five images that each have a different reason not to show. They share one build, so a single one
// drawn by mistake leaves vertices behind.
TEST_F(UiBatcherTest, InvisibleImagesDrawNothing)
{
    MakeImage("Clear", *m_Canvas, {0, 0}, {100, 100}).SetColor({1, 1, 1, 0});
    // One side of zero length is enough to leave nothing to draw, even with a height of 100.
    MakeImage("Empty", *m_Canvas, {0, 0}, {0, 100});
    MakeImage("Unfilled", *m_Canvas, {0, 0}, {100, 100}).SetFillAmount(0.0f);
    // This one switches off the whole object, the next one just the image component; both have to
    // be respected.
    MakeImage("Hidden", *m_Canvas, {0, 0}, {100, 100}).GetGameObject().SetActive(false);
    MakeImage("Disabled", *m_Canvas, {0, 0}, {100, 100}).SetEnabled(false);
    const UiDrawData& data = Build();
    EXPECT_TRUE(data.Vertices.empty());
    EXPECT_TRUE(data.Batches.empty());
}

TEST_F(UiBatcherTest, ItemsInsideAScrollViewAreScissoredToItsViewport)
{
    RectTransform& view = MakeRect("View", *m_Canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
    view.GetGameObject().AddComponent<Image>();
    // The mask clips what is below the view in the hierarchy. The view's own image stays
    // unclipped, as the first batch shows.
    view.GetGameObject().AddComponent<RectMask2D>();
    // Hangs from the view's top edge: 1000 units of content in a 300 unit view, so 700 lie below
    // it.
    RectTransform& content = MakeRect("Content", view, {0.5f, 1}, {0.5f, 1}, {0, 0}, {400, 1000});
    view.GetGameObject().AddComponent<ScrollRect>().SetContent(&content);
    MakeImage("Straddling", content, {0, 400}, {100, 100}); // its top half sticks out of the view
    MakeImage("FarBelow", content, {0, -400}, {100, 100});  // wholly outside: not drawn at all
    // A sibling that follows the view, to prove the clip is dropped again on leaving it.
    MakeImage("After", *m_Canvas, {0, 600}, {100, 100});

    const UiDrawData& data = Build();
    // Three quads: the view's own image, Straddling and After. FarBelow adds no vertices.
    ASSERT_EQ(data.Vertices.size(), 12u);
    // All three quads use the atlas and could share a batch, but a change of clip has to start a
    // new one.
    ASSERT_EQ(data.Batches.size(), 3u);
    EXPECT_FALSE(data.Batches[0].Clipped);
    EXPECT_TRUE(data.Batches[1].Clipped);
    // The view spans 400 x 300 canvas units round the centre: 200 x 150 pixels from (170, 405).
    EXPECT_EQ(data.Batches[1].Clip, (UiDrawData::Scissor{170, 405, 200, 150}));
    EXPECT_EQ(data.Batches[1].IndexCount, 6u);
    EXPECT_FALSE(data.Batches[2].Clipped);
}

// The batcher walks the canvases itself (to place trails between graphics); it must draw exactly
// what the canvas's own draw list holds, with the same clips.
TEST_F(UiBatcherTest, TheWalkMatchesTheCanvasDrawList)
{
    RectTransform& outer = MakeRect("Outer", *m_Canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 800});
    outer.GetGameObject().AddComponent<RectMask2D>();
    MakeImage("A", outer, {-100, 0}, {300, 300});
    // Inner sticks out of Outer: what is below it is clipped to the overlap of the two.
    RectTransform& inner = MakeRect("Inner", outer, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 300}, {400, 400});
    // Outer reaches 400 units from the centre and Inner runs from 100 to 500, so the overlap is
    // 100 to 400 on both axes. Inner's own image is clipped by Outer alone, its children by the
    // overlap.
    inner.GetGameObject().AddComponent<Image>();
    inner.GetGameObject().AddComponent<RectMask2D>();
    MakeImage("B", inner, {100, 100}, {300, 300});
    MakeImage("Hidden", inner, {0, 0}, {50, 50}).GetGameObject().SetActive(false);
    RectTransform& off = MakeRect("MaskOff", *m_Canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    // A disabled mask must not clip: C is far larger than this rectangle and still has to be drawn
    // whole.
    off.GetGameObject().AddComponent<RectMask2D>().SetEnabled(false);
    MakeImage("C", off, {0, 0}, {600, 600});
    // The second canvas is made before E is added to the first, so the order of creation is not
    // the order of the hierarchy. Both lists have to agree on where D and E come.
    Canvas& top = MakeCanvas("Top", 2);
    MakeImage("D", top, {0, 0}, {100, 100});
    MakeImage("E", *m_Canvas, {0, -300}, {100, 100});

    const UiDrawData& data = Build();
    std::vector<UiDrawItem> items;
    Events().CollectDrawList(items);
    // Each item is a plain image of 4 vertices and 6 indices, so item i owns the vertices from 4 *
    // i and the indices from 6 * i. A missing, extra or swapped item shows up as a wrong rectangle
    // or count.
    ASSERT_EQ(data.Indices.size(), items.size() * 6);
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        SCOPED_TRACE(items[i].Source->GetGameObject().Name());
        const Rect expected = items[i].Source->GetRectTransform().ScreenRect();
        const Rect drawn = Bounds(data, i * 4, 4);
        EXPECT_TRUE(Near(drawn.Min, expected.Min));
        EXPECT_TRUE(Near(drawn.Max(), expected.Max()));
        const UiDrawData::Batch& batch = BatchOf(data, i * 6);
        ASSERT_EQ(batch.Clipped, items[i].Clipped);
        // The clip rectangles are compared just for clipped items.
        if (!batch.Clipped) continue;
        const Rect clip = items[i].Clip;
        // Scissors are whole pixels and round outwards, so no partly covered pixel is lost: a clip
        // from 10.4 to 20.2 becomes X 10 and Width 11. The far edges are compared as X + Width,
        // because rounding the width by itself, 9.8 to 10, would end at 20 and cut the last pixel.
        EXPECT_EQ(batch.Clip.X, static_cast<int>(std::floor(clip.Min.x)));
        EXPECT_EQ(batch.Clip.Y, static_cast<int>(std::floor(clip.Min.y)));
        EXPECT_EQ(batch.Clip.X + batch.Clip.Width, static_cast<int>(std::ceil(clip.Max().x)));
        EXPECT_EQ(batch.Clip.Y + batch.Clip.Height, static_cast<int>(std::ceil(clip.Max().y)));
    }
}

TEST_F(UiBatcherTest, ConsecutivePiecesWithTheSameTextureShareABatch)
{
    const Sprite a = MakeSprite("UI/A.png", {0, 0, 32, 32});
    const Sprite alsoA = MakeSprite("UI/A.png", {32, 32, 32, 32});
    const Sprite b = MakeSprite("UI/B.png", {0, 0, 32, 32});
    struct Case
    {
        /// P plain, R rounded, T text, A and a two sprites of one texture, B another texture.
        const char* Pieces;
        // The kinds of the expected batches in draw order.
        std::vector<Kind> Batches;
    };
    // Plain and rounded images and text all sample the atlas, so PRTP is one batch. ABA stays at
    // three: joining the two A pieces would draw one of them on the wrong side of B.
    const Case cases[] = {
        {"PRTP", {Kind::Atlas}},
        {"PAaP", {Kind::Atlas, Kind::Sprite, Kind::Atlas}},
        {"AB", {Kind::Sprite, Kind::Sprite}},
        {"ABA", {Kind::Sprite, Kind::Sprite, Kind::Sprite}},
        {"TAT", {Kind::Atlas, Kind::Sprite, Kind::Atlas}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Pieces);
        // The pieces of a case hang under a root of their own, which is destroyed at the end of
        // the round so that the next case starts with an empty canvas.
        GameObject& root = m_World.CreateGameObject("Root", &m_Canvas->GetTransform());
        RectTransform& parent = root.AddComponent<RectTransform>();
        for (const char* p = c.Pieces; *p; ++p)
        {
            if (*p == 'T')
            {
                Label("Text", parent, "Hi", 60);
                continue;
            }
            Image& image = MakeImage("Piece", parent, {0, 0}, {100, 100});
            if (*p == 'R') image.SetCornerRadius(20);
            if (*p == 'A') image.SetSprite(&a);
            if (*p == 'a') image.SetSprite(&alsoA);
            if (*p == 'B') image.SetSprite(&b);
        }
        const UiDrawData& data = Build();
        std::vector<Kind> kinds;
        for (const UiDrawData::Batch& batch : data.Batches)
            kinds.push_back(batch.Kind);
        EXPECT_EQ(kinds, c.Batches);
        // The batches must cover the index array from end to end, without a gap, an overlap or an
        // empty batch; otherwise triangles would be skipped or drawn twice.
        std::uint32_t next = 0;
        for (const UiDrawData::Batch& batch : data.Batches)
        {
            EXPECT_EQ(batch.FirstIndex, next);
            EXPECT_GT(batch.IndexCount, 0u);
            next += batch.IndexCount;
        }
        EXPECT_EQ(next, data.Indices.size());
        m_World.DestroyImmediate(root);
    }
    // One id per texture file, whichever sprite shows it.
    const Sprite* sprites[] = {&a, &alsoA, &b};
    GameObject& root = m_World.CreateGameObject("Root", &m_Canvas->GetTransform());
    RectTransform& parent = root.AddComponent<RectTransform>();
    for (const Sprite* sprite : sprites)
        MakeImage("Piece", parent, {0, 0}, {100, 100}).SetSprite(sprite);
    const UiDrawData& data = Build();
    // Three pieces give two batches, since the first two sprites differ in rectangle but not in
    // texture.
    ASSERT_EQ(data.Batches.size(), 2u);
    EXPECT_EQ(data.Batches[0].TexturePath, "UI/A.png");
    EXPECT_EQ(data.Batches[1].TexturePath, "UI/B.png");
    EXPECT_NE(data.Batches[0].TextureId, data.Batches[1].TextureId);
    // The ids 0 and 1 must not be handed to a sprite texture.
    EXPECT_GE(data.Batches[0].TextureId, 2u);
}

TEST_F(UiBatcherTest, TextIsOneQuadPerVisibleGlyphFromTheAtlas)
{
    // Two spaces in a row: seven characters, of which five have ink.
    TextLabel& label = Label("Text", *m_Canvas, "Go  Go!", 72);
    label.SetColor({1, 1, 0, 1});
    const UiDrawData& data = Build();
    const UiGlyphAtlas& atlas = m_Batcher.Atlas();

    ASSERT_EQ(data.Vertices.size(), 5u * 4u); // the spaces have no ink
    ASSERT_EQ(data.Batches.size(), 1u);
    EXPECT_EQ(data.Batches[0].Kind, Kind::Atlas);
    EXPECT_EQ(data.Atlas.Pixels, atlas.Image().Pixels);
    EXPECT_EQ(data.Atlas.Width, UiGlyphAtlas::Width);
    const Rect labelRect = label.GetRectTransform().ScreenRect();
    // Left of the screen, so that the first glyph passes the left-to-right check too.
    float previousLeft = -1.0f;
    for (std::size_t g = 0; g < 5; ++g)
    {
        SCOPED_TRACE(g);
        const Rect quad = Bounds(data, g * 4, 4);
        const Rect uv = UvBounds(data, g * 4, 4);
        EXPECT_GE(uv.Min.x, 0.0f);
        EXPECT_GE(uv.Min.y, 0.0f);
        EXPECT_LE(uv.Max().x, 1.0f);
        EXPECT_LE(uv.Max().y, 1.0f);
        // Rasterised at the size it shows: one texel per pixel.
        EXPECT_TRUE(Near(quad.Size, uv.Size * glm::vec2(UiGlyphAtlas::Width, UiGlyphAtlas::Height), 1e-2f));
        EXPECT_GT(quad.Size.y, 10.0f);
        EXPECT_LT(quad.Size.y, 36.0f); // 72 canvas units are 36 pixels of em
        EXPECT_GT(quad.Min.x, previousLeft);
        previousLeft = quad.Min.x;
        EXPECT_TRUE(labelRect.Contains(quad.Min) && labelRect.Contains(quad.Max()));
        // The glyph's texels hold ink.
        int ink = 0;
        // Rounded, as a product such as 31.9999 would otherwise be cut to the texel before.
        const glm::ivec2 t0 =
            glm::ivec2(glm::round(uv.Min * glm::vec2(UiGlyphAtlas::Width, UiGlyphAtlas::Height)));
        const glm::ivec2 t1 =
            glm::ivec2(glm::round(uv.Max() * glm::vec2(UiGlyphAtlas::Width, UiGlyphAtlas::Height)));
        // Looks for the strongest texel in the glyph's box; t1 is one past the last row and
        // column. An empty place in the atlas would leave this at 0.
        for (int y = t0.y; y < t1.y; ++y)
            for (int x = t0.x; x < t1.x; ++x)
                ink = std::max<int>(ink, atlas.PixelAt(x, y));
        EXPECT_GT(ink, 200);
        EXPECT_EQ(data.Vertices[g * 4].Color, glm::u8vec4(255, 255, 0, 255));
    }
    // The two G and two o share their atlas places; a second frame adds nothing to the atlas.
    EXPECT_EQ(UvBounds(data, 0, 4), UvBounds(data, 8, 4));
    // An unchanged version after the second frame shows that the atlas was not touched. The
    // vertices are copied because the second Build may write over the data they came from.
    const std::uint64_t version = data.Atlas.Version;
    const std::vector<UiDrawData::Vertex> first = data.Vertices;
    const UiDrawData& again = Build();
    EXPECT_EQ(again.Atlas.Version, version);
    ASSERT_EQ(again.Vertices.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(again.Vertices[i].Position, first[i].Position);
}

TEST_F(UiBatcherTest, AFullAtlasStartsAgainWithTheFrameItsGlyphs)
{
    // The two texts have no character in common, so the second can reuse nothing the first put in
    // the atlas.
    const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789#%&@";
    const std::string lower = "abcdefghijklmnopqrstuvwxyz$+?{}[]()<>*=";
    // 320 canvas units are 160 pixels, the largest raster size: 80 such glyphs cannot share the atlas.
    TextLabel& label = Label("Text", *m_Canvas, upper, 320, {20000, 400});
    // The first text must fit by itself. Its line is much wider than the screen, and the glyphs
    // past the edge count here too.
    ASSERT_EQ(Build().Vertices.size(), upper.size() * 4);
    const std::uint64_t before = m_Batcher.Atlas().Version();
    label.SetText(lower);
    // Listens from here on, so that the line counted below comes from the second build.
    LogCapture log;
    const UiDrawData& data = Build();
    // One line for the restart as a whole, not one for each glyph.
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_NE(log.Lines[0].find("atlas full"), std::string::npos);
    // Glyphs placed before the atlas ran full have to be placed again after the restart; a lost
    // one would leave fewer than four vertices a character.
    EXPECT_EQ(data.Vertices.size(), lower.size() * 4);
    EXPECT_GT(data.Atlas.Version, before);
    EXPECT_FALSE(m_Batcher.Atlas().Overflowed());
}

TEST_F(UiBatcherTest, NineSlicedSpritesKeepTheirBordersUnstretched)
{
    // Border left 10, bottom 12, right 14, top 16 sprite pixels of a 64 x 64 region at (32, 0) of a
    // 128 x 128 texture; at half scale the corners are 5, 6, 7 and 8 pixels.
    const Sprite sprite = MakeSprite("UI/Big.png", {32, 0, 64, 64}, {10, 12, 14, 16});
    struct Case
    {
        // In canvas units; the columns and rows below are in pixels.
        glm::vec2 Size;
        /// Screen widths of the columns and heights of the rows.
        glm::vec3 Columns;
        glm::vec3 Rows;
    };
    // The first case is 200 x 100 pixels, which leaves 200 - 5 - 7 = 188 and 100 - 6 - 8 = 86 for
    // the middle. The last is 6 pixels wide, but its borders need 12, so both are halved to 2.5
    // and 3.5. Its height of 28 still has room for a middle of 14.
    const Case cases[] = {
        {{400, 200}, {5, 188, 7}, {6, 86, 8}},
        {{100, 60}, {5, 38, 7}, {6, 16, 8}},
        // Too small for its borders: they shrink in proportion and the middle goes.
        {{12, 56}, {2.5f, 0, 3.5f}, {6, 14, 8}},
    };
    // The cuts in texture space: the region spans 32 to 96, so the left border ends at 32 + 10 =
    // 42 and the right one starts at 96 - 14 = 82. The rows follow in the same way: 0 + 12 and 64
    // - 16.
    const float u[4] = {32 / 128.0f, 42 / 128.0f, 82 / 128.0f, 96 / 128.0f};
    const float v[4] = {0, 12 / 128.0f, 48 / 128.0f, 64 / 128.0f};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(glm::to_string(c.Size));
        Image& image = MakeImage("Sliced", *m_Canvas, {0, 0}, c.Size);
        image.SetSprite(&sprite);
        const UiDrawData& data = Build();
        ASSERT_EQ(data.Batches.size(), 1u);
        EXPECT_EQ(data.Batches[0].Kind, Kind::Sprite);
        std::size_t quad = 0;
        for (int column = 0; column < 3; ++column)
        {
            // A column without width must produce no quads, so the quad counter does not move for
            // it.
            if (c.Columns[column] == 0.0f) continue;
            // Quads come column by column from the left, and from the bottom up within a column.
            for (int row = 0; row < 3; ++row, ++quad)
            {
                SCOPED_TRACE(testing::Message() << "column " << column << " row " << row);
                ASSERT_LT(quad * 4, data.Vertices.size());
                EXPECT_TRUE(Near(Bounds(data, quad * 4, 4).Size, {c.Columns[column], c.Rows[row]}));
                // The texture range is that of the full border even where the border has shrunk:
                // the art is squeezed, not cropped.
                const Rect uv = UvBounds(data, quad * 4, 4);
                EXPECT_TRUE(Near(uv.Min, {u[column], v[row]}));
                EXPECT_TRUE(Near(uv.Max(), {u[column + 1], v[row + 1]}));
            }
        }
        // Nine quads for the first two cases and six for the last.
        EXPECT_EQ(data.Vertices.size(), quad * 4);
        m_World.DestroyImmediate(image.GetGameObject());
    }
}

TEST_F(UiBatcherTest, RoundedPanelsTakeTheirCornersFromAnAtlasDisc)
{
    // A pill: the radius is half the height, so the middle row vanishes.
    Image& pill = Rounded("Pill", *m_Canvas, {0, 0}, {300, 110}, 55);
    // A radius of 500 is capped at half the side, 50 units or 25 pixels. The corners then meet and
    // leave no middle column or row.
    Image& capped = Rounded("Capped", *m_Canvas, {0, 300}, {100, 100}, 500);
    capped.SetFillAmount(0.25f);
    const UiDrawData& data = Build();
    const UiGlyphAtlas& atlas = m_Batcher.Atlas();
    ASSERT_EQ(data.Batches.size(), 1u);
    // Pill: three columns of two rows; capped at radius 50 and cut at a quarter: one column of two.
    ASSERT_EQ(data.Vertices.size(), (6u + 2u) * 4u);
    const Rect whole = Bounds(data, 0, 24);
    EXPECT_TRUE(Near(whole.Min, pill.GetRectTransform().ScreenRect().Min));
    EXPECT_TRUE(Near(whole.Size, {150, 55}));

    // The first quad is a corner, and 55 units of radius are 27.5 pixels.
    const Rect corner = Bounds(data, 0, 4);
    EXPECT_TRUE(Near(corner.Size, {27.5f, 27.5f}));
    const Rect cornerUv = UvBounds(data, 0, 4);
    const glm::vec2 texels(UiGlyphAtlas::Width, UiGlyphAtlas::Height);
    // A 27.5 pixel corner uses the 32 texel disc: a quarter of it, outer corner clear, centre solid.
    EXPECT_TRUE(Near(cornerUv.Size * texels, {32, 32}));
    // The minimum is the corner's outer end and the maximum lies one texel past the disc's centre,
    // hence the - 1 in the reads below.
    const glm::ivec2 outer(cornerUv.Min * texels);
    const glm::ivec2 centre(cornerUv.Max() * texels);
    EXPECT_EQ(atlas.PixelAt(outer.x, outer.y), 0);
    EXPECT_EQ(atlas.PixelAt(centre.x - 1, centre.y - 1), 255);
    EXPECT_GT(atlas.PixelAt(centre.x - 1, outer.y), 250); // the rim's middle is solid
    EXPECT_GT(atlas.PixelAt(outer.x, centre.y - 1), 250);

    // A quarter of 50 pixels is 12.5, so the cut falls inside the 25 pixel corner column. The two
    // quads are stacked to the full height of 50.
    const Rect cut = Bounds(data, 24, 8);
    EXPECT_TRUE(Near(cut.Size, {12.5f, 50.0f}));
    // The fill crops the corner instead of squeezing it: 12.5 of 25 pixels show, so half of the
    // disc's texels are sampled.
    const Rect cutUv = UvBounds(data, 24, 4);
    EXPECT_NEAR(cutUv.Size.x * texels.x, 32.0f * 0.5f, 1e-3f); // half of the 32 texel quarter disc
}

TEST_F(UiBatcherTest, ATrailOnTheCanvasIsARibbonInHierarchyOrder)
{
    MakeImage("Below", *m_Canvas, {0, 0}, {100, 100});
    RectTransform& hand = MakeRect("Hand", *m_Canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    TrailRenderer& trail = hand.GetGameObject().AddComponent<TrailRenderer>();
    MakeImage("Above", *m_Canvas, {0, 0}, {100, 100});
    // The trail takes one point a frame, so moving the hand before each of the three frames gives
    // three points 100 pixels apart.
    for (const float x : {100.0f, 200.0f, 300.0f})
    {
        hand.GetTransform().SetPosition({x, 500.0f, 0.0f});
        Frame();
    }
    ASSERT_EQ(trail.PositionCount(), 3);

    const UiDrawData& data = Build();
    // The ribbon joins the batch of the plain images around it.
    ASSERT_EQ(data.Batches.size(), 1u);
    // The ribbon has two vertices for each of its three points, between the four of each image.
    // Its two segments take two triangles each, which makes 12 indices.
    ASSERT_EQ(data.Vertices.size(), 4u + 6u + 4u);
    ASSERT_EQ(data.Indices.size(), 6u + 12u + 6u);
    // The ribbon's triangles come between the two images' and use only its own vertices.
    for (std::size_t i = 6; i < 18; ++i)
    {
        EXPECT_GE(data.Indices[i], 4u);
        EXPECT_LT(data.Indices[i], 10u);
    }
    for (std::size_t p = 0; p < 3; ++p)
    {
        SCOPED_TRACE(p);
        // The two sides of point p are neighbours in the array, after the four vertices of the
        // image below.
        const UiDrawData::Vertex& left = data.Vertices[4 + 2 * p];
        const UiDrawData::Vertex& right = data.Vertices[4 + 2 * p + 1];
        const glm::vec2 centre = (left.Position + right.Position) * 0.5f;
        EXPECT_TRUE(Near(centre, {100.0f + 100.0f * static_cast<float>(p), 500.0f}));
        // Across the ribbon (it runs along x); one canvas unit of start width is half a pixel.
        EXPECT_NEAR(left.Position.x, right.Position.x, 1e-4f);
        EXPECT_NEAR(std::abs(left.Position.y - right.Position.y), 0.5f, 0.01f);
        EXPECT_GT(left.Color.w, 250);
    }
    trail.Clear();
    // A trail without points draws nothing, which leaves the two images.
    EXPECT_EQ(Build().Vertices.size(), 8u);

    // The world pass draws the trails the UI pass does not.
    EXPECT_TRUE(UiBatcher::DrawsTrail(trail));
    // Outside a canvas, the UI pass must leave the trail alone.
    GameObject& ball = m_World.CreateGameObject("Ball");
    EXPECT_FALSE(UiBatcher::DrawsTrail(ball.AddComponent<TrailRenderer>()));
    // Below the canvas but without a RectTransform, so being a child of the canvas is not enough.
    GameObject& loose = m_World.CreateGameObject("Loose", &m_Canvas->GetTransform());
    EXPECT_FALSE(UiBatcher::DrawsTrail(loose.AddComponent<TrailRenderer>()));
}

TEST(UiGlyphAtlasTest, FillsUpThenStartsAgain)
{
    UiGlyphAtlas atlas;
    const Font& font = Font::Default();
    const std::uint64_t empty = atlas.Version();
    // Null also stands for a glyph without ink. The version tells that nothing was placed.
    EXPECT_EQ(atlas.FindOrAdd(font, font.GlyphIndex(' '), 40), nullptr); // blank: nothing to place
    EXPECT_EQ(atlas.Version(), empty);
    int added = 0;
    // Adds large glyphs until the atlas reports that it is full. Should the characters run out
    // first, the check after the loop fails.
    for (char32_t c = 0x41; c < 0x2000 && !atlas.Overflowed(); ++c)
    {
        const int glyph = font.GlyphIndex(c);
        // Glyph 0 is what the font gives for a character it lacks. Blank and refused glyphs return
        // null and are not counted.
        if (glyph != 0 && atlas.FindOrAdd(font, glyph, 160)) ++added;
    }
    EXPECT_TRUE(atlas.Overflowed());
    EXPECT_GT(added, 30);
    // A character beyond the loop's range, so it was not asked for before. A full atlas refuses it
    // until Reset.
    EXPECT_EQ(atlas.FindOrAdd(font, font.GlyphIndex(0x2022), 160), nullptr);
    const std::uint64_t full = atlas.Version();
    atlas.Reset();
    // The version goes on rising over a Reset, so a copy taken of the full atlas cannot pass for
    // current.
    EXPECT_GT(atlas.Version(), full);
    EXPECT_FALSE(atlas.Overflowed());
    const UiGlyphAtlas::Glyph* a = atlas.FindOrAdd(font, font.GlyphIndex('A'), 160);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->PixelSize, 160);
    // The second lookup must return the entry that exists, not place the glyph again.
    EXPECT_EQ(atlas.FindOrAdd(font, font.GlyphIndex('A'), 160), a);
}

// An L has its bar at the bottom: on screen (y up) and in the atlas texels under its quad's
// lower edge, whichever way round the rasteriser writes rows.
TEST_F(UiBatcherTest, GlyphsStandUpright)
{
    Label("Text", *m_Canvas, "L", 200);
    const UiDrawData& data = Build();
    ASSERT_EQ(data.Vertices.size(), 4u);
    const UiGlyphAtlas& atlas = m_Batcher.Atlas();
    const glm::vec2 texels(UiGlyphAtlas::Width, UiGlyphAtlas::Height);
    // The texel row sampled at the quad's lower and upper edges.
    int bottomRow = 0;
    int topRow = 0;
    const Rect quad = Bounds(data, 0, 4);
    for (std::size_t i = 0; i < 4; ++i)
    {
        const UiDrawData::Vertex& v = data.Vertices[i];
        const int row = static_cast<int>(v.Uv.y * texels.y);
        // Comparing floats exactly works here, as the minimum was taken from these same vertices.
        // The upper edge's coordinate lies one past the last row, hence the - 1.
        if (v.Position.y == quad.Min.y)
            bottomRow = row;
        else
            topRow = row - 1;
    }
    const Rect uv = UvBounds(data, 0, 4);
    // Counts the texels in one atlas row, across the quad's width, that are more than half
    // covered.
    const auto inkAcross = [&](int row)
    {
        int count = 0;
        for (int x = static_cast<int>(uv.Min.x * texels.x); x < static_cast<int>(uv.Max().x * texels.x); ++x)
            count += atlas.PixelAt(x, row) > 128 ? 1 : 0;
        return count;
    };
    // The lower row crosses the whole bar and the upper one just the stem. An upside-down glyph
    // would swap the two counts.
    EXPECT_GT(inkAcross(bottomRow), 3 * inkAcross(topRow));
}
