/*
 * Tests the OpenGL renderer by drawing small scenes offscreen and checking the colours of chosen
 * pixels, once on desktop GL and once on GLES. A test builds its scene in m_World, calls Draw to
 * render and read the pixels back, and mostly uses ScreenOf to turn a world point into the pixel
 * that ExpectColor checks. Window, screen and pixel buffer share one size, so these positions need
 * no scaling. Screen, RenderSettings and the texture cache are global, so the fixture puts them
 * back after each test.
 */
#include "engine/render/gl/GlRenderer.h"
#include "engine/app/Window.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using namespace engine;

namespace
{
constexpr int Width = 160;
constexpr int Height = 120;

/// An offscreen GL (false) or GLES (true) context with the renderer, and a small scene built in
/// code: a camera at the origin looking along +z over a black background.
class GlRendererTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        Screen::SetSize(Width, Height);
        RenderSettings::Reset();
        WindowOptions options;
        options.Offscreen = true;
        options.Gles = GetParam();
        options.Width = Width;
        options.Height = Height;
        try
        {
            // The window comes before the renderer because it brings the GL context that the
            // renderer works with.
            m_Window = Window::Open(options);
        }
        catch (const std::runtime_error& e)
        {
            // Skipping here also skips the test body, but TearDown still runs, with the renderer
            // and window pointers null, which reset accepts.
            GTEST_SKIP() << "no EGL device for an offscreen context: " << e.what();
        }
        m_Renderer = std::make_unique<GlRenderer>(GlRenderer::Target::Offscreen);
        m_Camera = &m_World.CreateGameObject("Camera").AddComponent<Camera>();
        m_Camera->SetClearFlags(CameraClearFlags::SolidColor);
        m_Camera->SetBackgroundColor({0, 0, 0, 1});
        m_Camera->SetClipPlanes(0.1f, 100.0f);
    }

    void TearDown() override
    {
        // The renderer goes first, while the window and its context still exist.
        m_Renderer.reset();
        m_Window.reset();
        Texture::ClearCache();
        RenderSettings::Reset();
        Screen::SetSize(Screen::DefaultWidth, Screen::DefaultHeight);
    }

    /// An unlit cube (colour exactly as given) at a position.
    MeshRenderer& Cube(glm::vec3 position, glm::vec4 color, int layer = Layers::Default)
    {
        GameObject& object = m_World.CreateGameObject("Cube");
        object.SetLayer(layer);
        object.GetTransform().SetPosition(position);
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
        renderer.SetMesh(&Primitives::Cube());
        renderer.SetSharedMaterial(&m_Unlit);
        renderer.SetColor(color);
        return renderer;
    }

    // The result refers to m_Pixels, which the next call overwrites, so a test must check one
    // frame before it draws another.
    const PixelBuffer& Draw()
    {
        m_Renderer->Render(m_World);
        EXPECT_TRUE(m_Renderer->ReadPixels(m_Pixels));
        return m_Pixels;
    }

    glm::ivec2 ScreenOf(glm::vec3 world, const Camera* camera = nullptr) const
    {
        // For a point on the screen, cutting off the fractions gives the pixel that contains it.
        // Screen y is used directly as the pixel row, so PixelBuffer has to count rows in the same
        // direction as the camera does.
        const glm::vec3 p = (camera ? camera : m_Camera)->WorldToScreenPoint(world);
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }

    static Material MakeUnlit()
    {
        Material material;
        material.SetUnlit(true);
        return material;
    }

    World m_World;
    std::unique_ptr<Window> m_Window;
    std::unique_ptr<GlRenderer> m_Renderer;
    Camera* m_Camera = nullptr;
    Material m_Unlit = MakeUnlit();
    PixelBuffer m_Pixels;
};

// Compares red, green and blue with a tolerance in steps of 1/255 and leaves alpha out. The
// expected colour is clamped and rounded, so 0.2 becomes 51. A position outside the buffer fails
// the check and returns before the pixel is read, but the calling test goes on.
void ExpectColor(const PixelBuffer& pixels, glm::ivec2 at, glm::vec3 expected, int tolerance,
                 const char* what)
{
    ASSERT_GE(at.x, 0);
    ASSERT_GE(at.y, 0);
    ASSERT_LT(at.x, pixels.Width);
    ASSERT_LT(at.y, pixels.Height);
    const glm::u8vec4 got = pixels.At(at.x, at.y);
    const glm::ivec3 want = glm::ivec3(glm::round(glm::clamp(expected, 0.0f, 1.0f) * 255.0f));
    EXPECT_NEAR(got.x, want.x, tolerance) << what << " at " << at.x << "," << at.y;
    EXPECT_NEAR(got.y, want.y, tolerance) << what << " at " << at.x << "," << at.y;
    EXPECT_NEAR(got.z, want.z, tolerance) << what << " at " << at.x << "," << at.y;
}

} // namespace

TEST_P(GlRendererTest, CubeAppearsWhereWorldToScreenPointSays)
{
    const struct
    {
        glm::vec3 Position;
        glm::vec4 Color;
    } cubes[] = {{{0, 0, 6}, {1, 0, 0, 1}}, {{-2.5f, 1, 8}, {0, 1, 0, 1}}, {{2, -1.2f, 5}, {0, 0, 1, 1}}};
    for (const auto& c : cubes)
        Cube(c.Position, c.Color);
    const PixelBuffer& pixels = Draw();
    ASSERT_EQ(pixels.Width, Width);
    ASSERT_EQ(pixels.Height, Height);
    for (const auto& c : cubes)
        ExpectColor(pixels, ScreenOf(c.Position), glm::vec3(c.Color), 2, "cube");
    ExpectColor(pixels, {2, Height - 3}, {0, 0, 0}, 2, "background");
}

TEST_P(GlRendererTest, LightShadesFacesByTheirAngleToTheSun)
{
    Material lit;
    GameObject& sun = m_World.CreateGameObject("Sun");
    sun.GetTransform().SetEulerAngles({0, 0, 0}); // shining along +z, straight at the cube's front
    sun.AddComponent<Light>().SetColor({1, 1, 1});
    RenderSettings::SetAmbientLight({0.2f, 0.2f, 0.2f});
    MeshRenderer& cube = Cube({0, 0, 6}, {1, 1, 1, 1});
    cube.SetSharedMaterial(&lit);
    ExpectColor(Draw(), ScreenOf({0, 0, 6}), {1, 1, 1}, 3, "front face towards the light");
    // Turned half round, the sun shines along -z and misses the front face, which looks towards
    // the camera. Only the ambient 0.2 is left, which is 51 of 255.
    sun.GetTransform().SetEulerAngles({0, 180, 0});
    ExpectColor(Draw(), ScreenOf({0, 0, 6}), {0.2f, 0.2f, 0.2f}, 3,
                "front face away from the light: ambient");
}

TEST_P(GlRendererTest, FogTurnsFarObjectsTowardsTheFogColour)
{
    const glm::vec3 fogColor{0.2f, 0.4f, 1.0f};
    const struct
    {
        FogMode Mode;
        float Density;
        float Start, End;
    } modes[] = {{FogMode::Linear, 0, 2, 60},
                 {FogMode::Exponential, 0.04f, 0, 0},
                 {FogMode::ExponentialSquared, 0.03f, 0, 0}};
    Cube({-1.5f, 0, 4}, {1, 1, 1, 1});
    Cube({4, 0, 40}, {1, 1, 1, 1}).GetTransform().SetLocalScale({4, 4, 1});
    for (const auto& m : modes)
    {
        RenderSettings::SetFog(true);
        RenderSettings::SetFogColor({fogColor, 1});
        RenderSettings::SetFogMode(m.Mode);
        RenderSettings::SetFogDensity(m.Density);
        RenderSettings::SetFogStartDistance(m.Start);
        RenderSettings::SetFogEndDistance(m.End);
        const PixelBuffer& pixels = Draw();
        // Each centre pixel sees its cube's front face, half a unit nearer than the centre.
        for (const glm::vec3 centre : {glm::vec3(-1.5f, 0, 4), glm::vec3(4, 0, 40)})
        {
            const glm::vec3 face = centre - glm::vec3(0, 0, 0.5f);
            // The distance is the straight line from the camera at the origin, not the depth along
            // z: the near cube's face is at (-1.5, 0, 3.5), about 3.8 away. The expected colour
            // uses the engine's own FogFactor, so the drawn fog must agree with that function.
            const float amount = RenderSettings::FogFactor(glm::length(face));
            ExpectColor(pixels, ScreenOf(face), glm::mix(glm::vec3(1.0f), fogColor, amount), 4,
                        "fogged cube");
        }
        // Without this, a FogFactor that gave the same amount at every distance could pass as long
        // as the picture matched it.
        EXPECT_GT(RenderSettings::FogFactor(39.5f), RenderSettings::FogFactor(4.3f) + 0.3f);
    }
}

TEST_P(GlRendererTest, TextureOffsetShiftsTheMainTextureAndInstancesStayApart)
{
    // Four texels: two red, then two green; sampled at their centres.
    std::vector<std::uint8_t> halves = {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    // Entered in the cache under a path, so the material below finds it by name and no image file
    // is needed.
    Texture::Add("Tests/Halves.png", std::make_unique<Texture>(4, 1, std::move(halves)));
    Material shared;
    shared.SetMainTexturePath("Tests/Halves.png");
    shared.SetUnlit(true);
    MeshRenderer* quads[2];
    for (int i = 0; i < 2; ++i)
    {
        GameObject& object = m_World.CreateGameObject("Quad");
        object.GetTransform().SetPosition({i == 0 ? -1.1f : 1.1f, 0, 5});
        object.GetTransform().SetLocalScale({2, 2, 1});
        quads[i] = &object.AddComponent<MeshRenderer>();
        quads[i]->SetMesh(&Primitives::Quad());
        quads[i]->SetSharedMaterial(&shared);
    }
    const auto sample = [&](int quad, float across)
    {
        // Turns a share of the quad's width into world x: the quad is 2 units wide, so 0.15 on the
        // left one is -1.1 - 1 + 0.3 = -1.8.
        const float x = (quad == 0 ? -1.1f : 1.1f) - 1.0f + 2.0f * across;
        return ScreenOf({x, 0, 5});
    };
    const glm::vec3 red{1, 0, 0}, green{0, 1, 0};

    Draw();
    // 0.15 lies between the centres of the two red texels, 0.125 and 0.375, and 0.85 between those
    // of the green ones, 0.625 and 0.875, so blending neighbours still gives a pure colour.
    ExpectColor(m_Pixels, sample(0, 0.15f), red, 3, "left of the texture");
    ExpectColor(m_Pixels, sample(0, 0.85f), green, 3, "right of the texture");

    // With the offset, 0.15 reads the texture at 0.65, which is green, and 0.85 reads it at 1.35,
    // which wraps round to 0.35 and is red.
    shared.SetTextureOffset(Material::MainTexProperty, {0.5f, 0});
    Draw();
    for (int q = 0; q < 2; ++q)
    {
        ExpectColor(m_Pixels, sample(q, 0.15f), green, 3, "shared material shifted by half");
        ExpectColor(m_Pixels, sample(q, 0.85f), red, 3, "shared material shifted by half");
    }

    // An instanced material leaves the other renderer on the shared one.
    quads[1]->GetMaterial().SetTextureOffset(Material::MainTexProperty, {0, 0});
    Draw();
    ExpectColor(m_Pixels, sample(0, 0.15f), green, 3, "shared");
    ExpectColor(m_Pixels, sample(1, 0.15f), red, 3, "own copy");
}

TEST_P(GlRendererTest, LineRendererPointsAppearOnScreen)
{
    LineRenderer& line = m_World.CreateGameObject("Line").AddComponent<LineRenderer>();
    const glm::vec3 points[] = {{-3, -1, 8}, {0, 1.5f, 8}, {3, -1, 8}};
    line.SetPositionCount(3);
    for (int i = 0; i < 3; ++i)
        line.SetPosition(i, points[i]);
    line.SetWidth(0.4f, 0.4f);
    line.SetColors({1, 1, 0, 1}, {1, 1, 0, 1});
    const PixelBuffer& pixels = Draw();
    ExpectColor(pixels, ScreenOf(points[1] - glm::vec3(0, 0.1f, 0)), {1, 1, 0}, 3, "middle point");
    ExpectColor(pixels, ScreenOf(glm::mix(points[0], points[1], 0.5f)), {1, 1, 0}, 3, "first segment");
    ExpectColor(pixels, ScreenOf(glm::mix(points[1], points[2], 0.5f)), {1, 1, 0}, 3, "second segment");
    ExpectColor(pixels, ScreenOf({0, -1, 8}), {0, 0, 0}, 2, "below the line");
}

// A stroke drawn on a plane that runs behind the pitch and the players still shows whole when it
// goes over the scene; an ordinary line there is hidden by what stands in front of it.
TEST_P(GlRendererTest, AnOverlayLineShowsOverWhatStandsInFrontOfIt)
{
    // The wall's front is at z = 4.5, nearer than the line at z = 8. Seen from the origin, the
    // line's end at x = 2 crosses the depth z = 5 at 2 * 5 / 8 = 1.25, well within the wall's half
    // width of 3, so the wall covers the whole line.
    Cube({0, 0, 5}, {0, 0, 1, 1}).GetTransform().SetLocalScale({6, 6, 1});
    LineRenderer& line = m_World.CreateGameObject("Line").AddComponent<LineRenderer>();
    line.SetPositionCount(2);
    line.SetPosition(0, {-2, 0, 8});
    line.SetPosition(1, {2, 0, 8});
    line.SetWidth(0.4f, 0.4f);
    line.SetColors({1, 1, 0, 1}, {1, 1, 0, 1});
    ExpectColor(Draw(), ScreenOf({0, 0, 8}), {0, 0, 1}, 3, "hidden behind the wall");
    line.SetOverlay(true);
    ExpectColor(Draw(), ScreenOf({0, 0, 8}), {1, 1, 0}, 3, "over the wall");
    ExpectColor(m_Pixels, ScreenOf({-1.5f, 0, 8}), {1, 1, 0}, 3, "all along");
}

TEST_P(GlRendererTest, TrailFollowsItsObjectUntilClearedOrStopped)
{
    GameObject& object = m_World.CreateGameObject("Trail");
    object.GetTransform().SetPosition({-3, 0, 8});
    TrailRenderer& trail = object.AddComponent<TrailRenderer>();
    // Far longer than the 13 steps of 1/60 second below, about 0.22 seconds, so no part of the
    // trail has time to expire.
    trail.SetTime(10.0f);
    for (int i = 1; i <= 12; ++i)
    {
        m_World.Step(1.0 / 60.0);
        object.GetTransform().SetPosition({-3.0f + 0.5f * static_cast<float>(i), 0, 8});
    }
    // In the loop each step runs before the move, so one more is needed for the world to run with
    // the object at its last place, x = 3.
    m_World.Step(1.0 / 60.0);
    ExpectColor(Draw(), ScreenOf({0, 0, 8}), {1, 1, 1}, 3, "the ribbon behind the object");
    ExpectColor(m_Pixels, ScreenOf({0, 1.5f, 8}), {0, 0, 0}, 2, "above the ribbon");
    trail.SetEmitting(false);
    trail.Clear();
    m_World.Step(1.0 / 60.0);
    ExpectColor(Draw(), ScreenOf({0, 0, 8}), {0, 0, 0}, 2, "cleared");
}

TEST_P(GlRendererTest, LayerOutsideTheCullingMaskIsNotDrawn)
{
    const int hidden = Layers::FromName("RenderTestHidden");
    // A negative number here would make the shifts below undefined, so the test stops.
    ASSERT_GE(hidden, 0);
    Cube({-1, 0, 6}, {1, 0, 0, 1});
    Cube({1, 0, 6}, {0, 1, 0, 1}, hidden);
    m_Camera->SetCullingMask(~(1u << hidden));
    Draw();
    ExpectColor(m_Pixels, ScreenOf({-1, 0, 6}), {1, 0, 0}, 2, "visible layer");
    ExpectColor(m_Pixels, ScreenOf({1, 0, 6}), {0, 0, 0}, 2, "masked layer");
    m_Camera->SetCullingMask(1u << hidden);
    Draw();
    ExpectColor(m_Pixels, ScreenOf({-1, 0, 6}), {0, 0, 0}, 2, "now masked");
    ExpectColor(m_Pixels, ScreenOf({1, 0, 6}), {0, 1, 0}, 2, "now visible");
}

TEST_P(GlRendererTest, UiCameraDrawsOnlyInsideItsRect)
{
    m_Camera->SetCullingMask(~(1u << Layers::UI));
    // A preview camera over the top-right quarter, looking at a big cube on the UI layer.
    GameObject& previewObject = m_World.CreateGameObject("Preview");
    previewObject.GetTransform().SetPosition({100, 0, 0});
    Camera& preview = previewObject.AddComponent<Camera>();
    preview.SetCullingMask(1u << Layers::UI);
    preview.SetClearFlags(CameraClearFlags::Depth);
    preview.SetDepth(1);
    // Left, bottom, width and height as shares of the screen: on 160 x 120 pixels the rect starts
    // at (80, 60) and reaches the top-right corner.
    preview.SetRect({0.5f, 0.5f, 0.5f, 0.5f});
    Cube({100, 0, 3}, {1, 0, 1, 1}, Layers::UI).GetTransform().SetLocalScale({20, 20, 1});
    // The main camera sees the same spot of its own view, but not the UI layer.
    const PixelBuffer& pixels = Draw();
    // Three probes lie inside the rect, two of them close to its corners, such as (82, 62). The
    // others lie outside: (77, 90) and (120, 57) are just 3 pixels beyond an edge, and (40, 30) is
    // well away.
    const struct
    {
        glm::ivec2 At;
        glm::vec3 Color;
    } probes[] = {
        {{Width * 3 / 4, Height * 3 / 4}, {1, 0, 1}}, {{Width / 2 + 2, Height / 2 + 2}, {1, 0, 1}},
        {{Width - 2, Height - 2}, {1, 0, 1}},         {{Width / 2 - 3, Height * 3 / 4}, {0, 0, 0}},
        {{Width * 3 / 4, Height / 2 - 3}, {0, 0, 0}}, {{Width / 4, Height / 4}, {0, 0, 0}},
    };
    for (const auto& p : probes)
        ExpectColor(pixels, p.At, p.Color, 2, "preview rect");
}

TEST_P(GlRendererTest, BlobShadowDarkensTheGroundUnderItsObject)
{
    m_Camera->GetTransform().SetPosition({0, 3, -2});
    m_Camera->GetTransform().SetEulerAngles({40, 0, 0});
    GameObject& ground = m_World.CreateGameObject("Ground");
    MeshRenderer& plane = ground.AddComponent<MeshRenderer>();
    plane.SetMesh(&Primitives::Plane());
    plane.SetSharedMaterial(&m_Unlit);
    GameObject& ball = m_World.CreateGameObject("Ball");
    // The ball has no mesh, so nothing but its shadow can change the ground's colour at the probe.
    ball.GetTransform().SetPosition({0, 0.2f, 2});
    ball.AddComponent<BlobShadow>().SetRadius(0.6f);
    const PixelBuffer& pixels = Draw();
    const glm::u8vec4 under = pixels.At(ScreenOf({0, 0, 2}).x, ScreenOf({0, 0, 2}).y);
    const glm::u8vec4 beside = pixels.At(ScreenOf({2, 0, 2}).x, ScreenOf({2, 0, 2}).y);
    // Two units from the ball, beyond the radius of 0.6, the white ground is untouched.
    EXPECT_EQ(beside.x, 255);
    EXPECT_LT(under.x, 200);
    EXPECT_GT(under.x, 60) << "soft, not black";
}

TEST_P(GlRendererTest, UiPassDrawsImagesOverTheSceneClippedByMasks)
{
    Cube({0, 0, 3}, {1, 0, 0, 1}).GetTransform().SetLocalScale({10, 10, 1});
    GameObject& canvasObject = m_World.CreateGameObject("Canvas");
    canvasObject.SetLayer(Layers::UI);
    canvasObject.AddComponent<Canvas>();
    const auto rect = [&](const char* name, Transform& parent, glm::vec2 position,
                          glm::vec2 size) -> GameObject&
    {
        GameObject& object = m_World.CreateGameObject(name, &parent);
        object.SetLayer(Layers::UI);
        RectTransform& r = object.AddComponent<RectTransform>();
        r.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        r.SetPivot({0.5f, 0.5f});
        r.SetAnchoredPosition(position);
        r.SetSizeDelta(size);
        return object;
    };
    // Canvas units: the 160-pixel-wide screen is 1080 units wide.
    GameObject& panel = rect("Panel", canvasObject.GetTransform(), {-270, 0}, {400, 400});
    panel.AddComponent<Image>().SetColor({0, 0, 1, 1});
    // A mask over the right half of the screen cuts the green image that pokes out of it.
    GameObject& mask = rect("Mask", canvasObject.GetTransform(), {270, 0}, {540, 300});
    // The mask spans x 0 to 540 and y -150 to 150 in canvas units, while its child reaches y =
    // 350. So (270, 100) shows green, and (270, 250) lies on the image but outside the mask and
    // shows the red cube.
    mask.AddComponent<RectMask2D>();
    rect("Clipped", mask.GetTransform(), {0, 0}, {540, 700}).AddComponent<Image>().SetColor({0, 1, 0, 1});
    m_World.Step(1.0 / 60.0);

    const PixelBuffer& pixels = Draw();
    // One canvas unit is 160 / 1080, about 0.148 pixels, counted from the screen centre: (270,
    // 100) lands at x = 80 + 40 = 120 and y = 60 + 14.8, cut to 74.
    const float scale = Width / 1080.0f;
    const auto at = [&](glm::vec2 units)
    { return glm::ivec2(glm::vec2(Width, Height) * 0.5f + units * scale); };
    ExpectColor(pixels, at({-270, 0}), {0, 0, 1}, 2, "image over the cube");
    ExpectColor(pixels, at({-270, 300}), {1, 0, 0}, 2, "cube around the image");
    ExpectColor(pixels, at({270, 100}), {0, 1, 0}, 2, "inside the mask");
    ExpectColor(pixels, at({270, 250}), {1, 0, 0}, 2, "clipped by the mask");
}

// Runs each test of the fixture twice; the name function turns false into Gl and true into Gles,
// so a failed test says which backend it ran on.
INSTANTIATE_TEST_SUITE_P(Backends, GlRendererTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "Gles" : "Gl"; });
