/*
 * Paints a skin's portrait by filling shapes on a canvas from back to front, and writes the sprite
 * text for an icon. The portrait's constructor derives head and shoulder measurements from the
 * style's body, and the painting steps place their parts by these and by a few fixed heights.
 * Later fills cover earlier ones, so the order of the steps decides what hides what. Cloth, skin
 * and hair that vary across a part are coloured by functions of the pixel position.
 */
#include "Canvas.h"
#include "ShopIcons.h"
#include <algorithm>
#include <array>
#include <cmath>

namespace contentgen
{

namespace
{
using glm::vec2;
using glm::vec3;
using glm::vec4;

constexpr float Center = IconSize / 2.0f;
// The chin and shoulder line stay put for every skin, with y growing downwards, so a larger head
// grows upwards and sideways only.
constexpr float ChinY = 150.0f;
constexpr float ShoulderY = 170.0f;
const vec3 Ink(0.10f, 0.10f, 0.17f);
const vec3 White(0.98f, 0.98f, 0.98f);
const vec3 Mouth(0.62f, 0.16f, 0.18f);

// Factors below 1 darken; the clamp keeps the result a valid colour for larger ones too.
vec3 Shade(const vec3& color, float factor)
{
    return glm::clamp(color * factor, vec3(0.0f), vec3(1.0f));
}

// An amount of 0 keeps the colour and 1 gives white; 0.2 lifts a channel of 0.5 to 0.6.
vec3 Lighten(const vec3& color, float amount)
{
    return glm::mix(color, vec3(1.0f), amount);
}

/// The model's proportions nudge the portrait's, by half as much, so a big-headed or broad skin
/// shows it without the icons losing their common frame.
float Nudge(float value, float reference)
{
    // A value 20 percent above its reference gives 1.1. The reference must not be zero.
    return 1.0f + (value / reference - 1.0f) * 0.5f;
}

/// Head and shoulders of one skin, painted back to front.
class Portrait
{
public:
    explicit Portrait(const CharacterStyle& style) : m_Style(style), m_Canvas(IconSize)
    {
        // At the reference head size the width is 106. A size of 0.36 would give 1.1, which the
        // clamp cuts to 1.08, so the width stops at about 114.
        m_HeadWidth = 106.0f * std::clamp(Nudge(style.Body.HeadSize, 0.30f), 0.94f, 1.08f);
        m_HeadHeight = m_HeadWidth * 1.02f;
        m_HeadLeft = Center - m_HeadWidth / 2.0f;
        m_HeadRight = Center + m_HeadWidth / 2.0f;
        m_HeadTop = ChinY - m_HeadHeight;
        // Shoulder width counts for four fifths and girth for one fifth, so reference shoulders
        // with a girth of 1 give exactly 86 before clamping.
        const float broad = Nudge(style.Body.ShoulderHalfWidth, 0.20f) * 0.8f + style.Body.Girth * 0.2f;
        m_ShoulderHalf = std::clamp(86.0f * broad, 78.0f, 100.0f);
        m_EyeY = m_HeadTop + m_HeadHeight * 0.55f;
    }

    std::string Paint()
    {
        // Long hair is painted in two layers: this back one goes under everything, while the cap
        // and side locks come with Hair, after the face.
        if (m_Style.Cut == HairCut::Long) LongHairBehind();
        Shirt();
        Neck();
        Ears();
        Head();
        // The beard must come before the face, or it would cover the mouth and moustache.
        if (m_Style.Beard) Beard();
        Face();
        Hair();
        // Gloves come after the shirt so that they cover the sleeves they are held in front of.
        if (m_Style.Gloves) Gloves();
        // Outlining waits for the last fill, so it works on the whole figure and not on single
        // parts.
        m_Canvas.Outline(5.0f, Ink);
        return m_Canvas.EncodePng();
    }

private:
    Shape HeadShape() const { return Shape::Box({m_HeadLeft, m_HeadTop}, {m_HeadRight, ChinY}, 24.0f); }

    Shape TorsoShape() const
    {
        // The box runs 60 pixels past the bottom of the image, which puts its lower rounded
        // corners, 40 in radius, out of sight.
        return Shape::Box({Center - m_ShoulderHalf, ShoulderY}, {Center + m_ShoulderHalf, IconSize + 60.0f},
                          40.0f);
    }

    /// Sleeves take the outer strip of the torso on each side.
    float SleeveInner() const { return m_ShoulderHalf - 30.0f; }

    void LongHairBehind()
    {
        // Ten pixels wider than the head on each side, so it shows around it, and darker than the
        // front hair to read as further back. The shirt covers most of the part below the shoulder
        // line.
        m_Canvas.Fill(Shape::Box({m_HeadLeft - 10.0f, m_HeadTop + 20.0f},
                                 {m_HeadRight + 10.0f, ShoulderY + 24.0f}, 20.0f),
                      Shade(m_Style.Hair, 0.8f));
    }

    void Shirt()
    {
        const CharacterStyle& s = m_Style;
        const float sleeve = SleeveInner();
        const bool trimRightSleeve = s.Pattern == ShirtPattern::Halves;
        m_Canvas.Fill(TorsoShape(),
                      [&](vec2 p) -> vec4
                      {
                          const float dx = p.x - Center;
                          // Anything further from the middle than the sleeve edge is sleeve; the
                          // pattern applies only inside it.
                          if (std::abs(dx) > sleeve)
                          {
                              // Short sleeves end in a trim cuff above the bare arm.
                              if (!s.LongSleeves && p.y > ShoulderY + 58.0f)
                                  return vec4(Shade(s.Skin, 0.94f), 1.0f);
                              // Skin below 228 has already returned, so this trim cuff covers only
                              // the ten pixels from 218 to 228.
                              if (!s.LongSleeves && p.y > ShoulderY + 48.0f) return vec4(s.ShirtTrim, 1.0f);
                              // With halves, the sleeve on the right takes the trim colour to
                              // match the half it joins.
                              const vec3 cloth = trimRightSleeve && dx > 0.0f ? s.ShirtTrim : s.Shirt;
                              return vec4(Shade(cloth, 0.86f), 1.0f);
                          }
                          return vec4(BodyColor(p), 1.0f);
                      });
        // A seam line where each sleeve meets the body.
        for (const float side : {-1.0f, 1.0f})
        {
            // The seam is clipped to the torso so that it cannot stick out past the rounded
            // shoulder, and is translucent so the cloth shows through.
            const float x = Center + side * sleeve;
            m_Canvas.Fill(Shape::Box({x - 1.5f, ShoulderY + 20.0f}, {x + 1.5f, IconSize + 4.0f})
                              .Intersect(TorsoShape()),
                          vec4(Ink, 0.35f));
        }
        Number();
    }

    /// The shirt's own pattern on the body part of the torso.
    vec3 BodyColor(vec2 p) const
    {
        const CharacterStyle& s = m_Style;
        const float dx = p.x - Center;
        switch (s.Pattern)
        {
        case ShirtPattern::Plain:
            break;
        case ShirtPattern::VerticalStripes:
            // The offset of 30 centres a shirt-coloured stripe: up to 10 pixels from the middle is
            // shirt, 10 to 30 is trim, then 30 to 50 is shirt again. Using the absolute distance
            // makes both sides mirror each other.
            if (std::fmod(std::abs(dx) + 30.0f, 40.0f) < 20.0f) return s.ShirtTrim;
            break;
        case ShirtPattern::Band:
            if (p.y > ShoulderY + 16.0f && p.y < ShoulderY + 32.0f) return s.ShirtTrim;
            break;
        case ShirtPattern::Halves:
            if (dx > 0.0f) return s.ShirtTrim;
            break;
        // The sash's centre line falls 0.75 pixels for each pixel across. With the sleeve edge at
        // 56 it starts on the shoulder line at the left and lies 84 lower at the right, and it
        // reaches 15 pixels above and below that line.
        case ShirtPattern::Sash:
            // From the player's right shoulder (our left) down to the left hip.
            if (std::abs((p.y - ShoulderY) - (dx + SleeveInner()) * 0.75f) < 15.0f) return s.ShirtTrim;
            break;
        }
        // Patterns return early where their trim applies, so every other pixel ends up here.
        return s.Shirt;
    }

    void Number()
    {
        const vec3 fill = m_Style.ShirtTrim;
        const vec3 rim = m_Style.Shirt;
        // The number must not be negative, because Digit looks up its table by each character
        // minus '0'.
        const std::string digits = std::to_string(m_Style.Number);
        constexpr float Width = 26.0f, Height = 42.0f, Stroke = 9.0f, Gap = 7.0f, Top = ShoulderY + 24.0f;
        // Gaps lie only between digits: two digits take 26 + 7 + 26 = 59 pixels, so the first
        // starts 29.5 left of the middle.
        const float total = digits.size() * Width + (digits.size() - 1) * Gap;
        // The rim first, all digits, so a neighbour's rim cannot cut into a digit.
        for (const float grow : {3.5f, 0.0f})
            for (std::size_t i = 0; i < digits.size(); ++i)
                Digit(digits[i] - '0', Center - total / 2.0f + i * (Width + Gap), Top, Width, Height, Stroke,
                      grow, grow > 0.0f ? rim : fill);
    }

    /// A seven-segment digit with rounded strokes, as on the back of the model's shirt.
    void Digit(int digit, float x, float y, float w, float h, float t, float grow, const vec3& color)
    {
        static constexpr std::array<unsigned, 10> Segments = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                              0x6D, 0x7D, 0x07, 0x7F, 0x6F};
        const unsigned on = Segments[digit];
        if (digit == 1) x += (w - t) / 2.0f; // a lone stroke sits in the middle of its cell
        // For a 1 the cell shrinks to a single stroke, so the right-hand strokes land exactly at
        // the shifted x. With w 26 and t 9 the shift is 8.5.
        const float right = digit == 1 ? x + t : x + w;
        // Growing both corners and the radius by the same amount gives a rim of even width around
        // the stroke.
        auto stroke = [&](vec2 a, vec2 b)
        { m_Canvas.Fill(Shape::Box(a - grow, b + grow, t / 2.0f + grow), color); };
        // Upper and lower uprights each run half a stroke past the middle, so they overlap and
        // leave no gap. At height 42 and stroke 9 both cover the stretch from 16.5 to 25.5.
        const float mid = y + h / 2.0f;
        if (on & 0x01) stroke({x, y}, {right, y + t});
        if (on & 0x02) stroke({right - t, y}, {right, mid + t / 2.0f});
        if (on & 0x04) stroke({right - t, mid - t / 2.0f}, {right, y + h});
        if (on & 0x08) stroke({x, y + h - t}, {right, y + h});
        if (on & 0x10) stroke({x, mid - t / 2.0f}, {x + t, y + h});
        if (on & 0x20) stroke({x, y}, {x + t, mid + t / 2.0f});
        if (on & 0x40) stroke({x, mid - t / 2.0f}, {right, mid + t / 2.0f});
    }

    void Neck()
    {
        // A crew collar in the trim colour, the neck sitting in it.
        m_Canvas.Fill(Shape::Ellipse({Center, ShoulderY + 2.0f}, {34.0f, 15.0f}), m_Style.ShirtTrim);
        const vec3 skin = m_Style.Skin;
        // The neck starts 20 pixels above the chin so the head, painted later, hides its top. Down
        // to 8 below the chin it is darker, as the head's shadow.
        m_Canvas.Fill(Shape::Box({Center - 23.0f, ChinY - 20.0f}, {Center + 23.0f, ShoulderY + 6.0f}, 14.0f),
                      [&](vec2 p) { return vec4(Shade(skin, p.y < ChinY + 8.0f ? 0.8f : 0.9f), 1.0f); });
    }

    void Ears()
    {
        const vec3 skin = m_Style.Skin;
        for (const float side : {-1.0f, 1.0f})
        {
            // Each ear is centred on the head's edge; the head is painted next and covers its
            // inner half.
            const float x = side < 0 ? m_HeadLeft : m_HeadRight;
            m_Canvas.Fill(Shape::Box({x - 12.0f, m_EyeY - 8.0f}, {x + 12.0f, m_EyeY + 26.0f}, 9.0f),
                          Shade(skin, 0.92f));
            m_Canvas.Fill(
                Shape::Box({x - 6.0f + side * 1.0f, m_EyeY}, {x + 6.0f + side * 1.0f, m_EyeY + 18.0f}, 4.0f)
                    .Subtract(HeadShape()),
                Shade(skin, 0.78f));
        }
    }

    void Head()
    {
        // The box head lit from our left: its right face a shade darker, as the models read in game.
        const vec3 skin = m_Style.Skin;
        // The darker face takes the rightmost 16 percent, about 17 pixels of 106. Hair computes
        // the same edge again, so change both together or the shading will jump at the hairline.
        const float facet = m_HeadRight - m_HeadWidth * 0.16f;
        m_Canvas.Fill(HeadShape(),
                      [&](vec2 p) { return vec4(p.x > facet ? Shade(skin, 0.92f) : skin, 1.0f); });
    }

    void Beard()
    {
        const vec3 hair = m_Style.Hair;
        const float mouthY = m_EyeY + 34.0f;
        // The jaw reaches 2 pixels past each side of the head and 8 below the chin, so the beard
        // alters the silhouette and does not merely colour the face.
        const Shape jaw =
            Shape::Box({m_HeadLeft - 2.0f, mouthY - 12.0f}, {m_HeadRight + 2.0f, ChinY + 8.0f}, 24.0f);
        const Shape sideburns =
            Shape::Box({m_HeadLeft - 2.0f, m_EyeY - 4.0f}, {m_HeadLeft + 14.0f, ChinY}, 6.0f)
                .Unite(Shape::Box({m_HeadRight - 14.0f, m_EyeY - 4.0f}, {m_HeadRight + 2.0f, ChinY}, 6.0f));
        m_Canvas.Fill(jaw.Unite(sideburns), Shade(hair, 0.95f));
    }

    void Face()
    {
        const CharacterStyle& s = m_Style;
        // A bald, beardless skin shows no hair anywhere, so its brows are a dark skin tone instead
        // of the hair colour.
        const vec3 brow = s.Cut == HairCut::Bald && !s.Beard ? Shade(s.Skin, 0.6f) : Shade(s.Hair, 0.9f);
        const float spread = m_HeadWidth * 0.21f;
        for (const float side : {-1.0f, 1.0f})
        {
            const float x = Center + side * spread;
            m_Canvas.Fill(Shape::Box({x - 11.0f, m_EyeY - 12.0f}, {x + 11.0f, m_EyeY + 12.0f}, 8.0f), White);
            // Subtracting the side moves both irises 1.5 pixels towards the nose.
            const vec2 iris(x - side * 1.5f, m_EyeY + 1.5f);
            m_Canvas.Fill(Shape::Circle(iris, 7.5f), s.Eyes);
            m_Canvas.Fill(Shape::Circle(iris, 3.8f), vec3(0.06f, 0.05f, 0.05f));
            // The glint has the same offset in both eyes, up and to the left, because the light
            // comes from that side.
            m_Canvas.Fill(Shape::Circle(iris + vec2(-2.5f, -3.0f), 2.3f), White);
            m_Canvas.Fill(Shape::Box({x - 13.0f, m_EyeY - 24.0f}, {x + 13.0f, m_EyeY - 17.0f}, 3.5f), brow);
            // Blushes sit 18 to 30 pixels below the eye line, where a beard has already been
            // painted and would be tinted.
            if (!s.Beard)
                m_Canvas.Fill(Shape::Ellipse({x + side * 10.0f, m_EyeY + 24.0f}, {9.0f, 6.0f}),
                              vec4(1.0f, 0.42f, 0.45f, 0.3f));
        }
        m_Canvas.Fill(Shape::Box({Center - 5.5f, m_EyeY + 9.0f}, {Center + 5.5f, m_EyeY + 23.0f}, 4.5f),
                      Shade(s.Skin, 0.86f));
        const float mouthY = m_EyeY + 32.0f;
        if (s.Beard)
            m_Canvas.Fill(Shape::Box({Center - 19.0f, mouthY - 9.0f}, {Center + 19.0f, mouthY - 1.0f}, 4.0f),
                          Shade(s.Hair, 0.8f));
        // A wide smile: the lower half of an ellipse, with a strip of teeth along its top.
        const Shape smile =
            Shape::Ellipse({Center, mouthY}, {14.0f, 10.0f})
                .Intersect(Shape::Box({Center - 15.0f, mouthY}, {Center + 15.0f, mouthY + 11.0f}));
        m_Canvas.Fill(smile, Mouth);
        // Intersecting with the smile itself makes the teeth follow its curved ends instead of
        // showing as a square strip.
        m_Canvas.Fill(smile.Intersect(Shape::Box({Center - 15.0f, mouthY}, {Center + 15.0f, mouthY + 3.5f})),
                      White);
    }

    void Hair()
    {
        const CharacterStyle& s = m_Style;
        const vec3 hair = s.Hair;
        const float l = m_HeadLeft, r = m_HeadRight, t = m_HeadTop, h = m_HeadHeight;
        const float facet = r - m_HeadWidth * 0.16f;
        // The same darker right face as the head, and a lighter top where the light falls.
        const Canvas::Shader lit = [=](vec2 p) {
            // The right face is tested first, so the light along the top stops where that face
            // begins.
            return vec4(p.x > facet      ? Shade(hair, 0.85f)
                        : p.y < t + 2.0f ? Lighten(hair, 0.12f)
                                         : hair,
                        1.0f);
        };
        // Each strip overhangs the head by 4 pixels and reaches inwards by the given width.
        auto sideburns = [&](float top, float bottom, float width)
        {
            return Shape::Box({l - 4.0f, top}, {l + width, bottom}, 4.0f)
                .Unite(Shape::Box({r - width, top}, {r + 4.0f, bottom}, 4.0f));
        };
        switch (s.Cut)
        {
        case HairCut::Short:
        {
            // A cap with a fringe swept to one side.
            const Shape cap = Shape::Box({l - 4.0f, t - 10.0f}, {r + 4.0f, t + h * 0.26f}, 28.0f);
            // The fringe starts at 0.2 of the head height, inside the cap that ends at 0.26, so
            // the two join. Its lower edge hangs to 0.4 on the left and rises to 0.27 just right
            // of the middle.
            const Shape fringe = Shape::Polygon({{l - 4.0f, t + h * 0.2f},
                                                 {r + 4.0f, t + h * 0.2f},
                                                 {r + 4.0f, t + h * 0.3f},
                                                 {Center + 14.0f, t + h * 0.27f},
                                                 {l + 10.0f, t + h * 0.4f},
                                                 {l - 4.0f, t + h * 0.4f}});
            m_Canvas.Fill(cap.Unite(fringe).Unite(sideburns(t + h * 0.2f, t + h * 0.5f, 10.0f)), lit);
            break;
        }
        case HairCut::FlatTop:
        {
            const Shape block = Shape::Box({l - 3.0f, t - 30.0f}, {r + 3.0f, t + h * 0.24f}, 9.0f);
            m_Canvas.Fill(block.Unite(sideburns(t + h * 0.1f, t + h * 0.44f, 8.0f)),
                          [=](vec2 p) -> vec4
                          {
                              // The block rises 30 above the head, so this lights its top 8
                              // pixels. Testing before lit carries the bright strip across the
                              // darker right face too.
                              if (p.y < t - 22.0f) return vec4(Lighten(hair, 0.25f), 1.0f);
                              return lit(p);
                          });
            break;
        }
        case HairCut::Mohawk:
            // Shaved sides: a shadow of stubble over the crown, the crest standing up in the middle.
            m_Canvas.Fill(HeadShape().Intersect(Shape::Box({l, t}, {r, t + h * 0.3f})), vec4(hair, 0.3f));
            // The opaque crest must follow the translucent stubble, which would otherwise tint its
            // base.
            m_Canvas.Fill(Shape::Box({Center - 15.0f, t - 30.0f}, {Center + 15.0f, t + h * 0.28f}, 11.0f),
                          lit);
            break;
        case HairCut::Long:
        {
            const Shape cap = Shape::Box({l - 6.0f, t - 10.0f}, {r + 6.0f, t + h * 0.3f}, 30.0f);
            // The locks straddle the head's edges and reach 10 pixels out, as far as the layer
            // behind, so front and back hair line up at the sides.
            const Shape locks =
                Shape::Box({l - 10.0f, t + h * 0.1f}, {l + 10.0f, ChinY + 6.0f}, 8.0f)
                    .Unite(Shape::Box({r - 10.0f, t + h * 0.1f}, {r + 10.0f, ChinY + 6.0f}, 8.0f));
            // A parting a little off the middle.
            const Shape parting = Shape::Polygon({{Center - 12.0f, t - 12.0f},
                                                  {Center - 6.0f, t - 12.0f},
                                                  {Center - 20.0f, t + h * 0.31f},
                                                  {Center - 30.0f, t + h * 0.31f}});
            m_Canvas.Fill(cap.Unite(locks), lit);
            // The parting's polygon runs slightly past the cap at top and bottom; clipping it to
            // the cap keeps the dark line off the background and forehead.
            m_Canvas.Fill(parting.Intersect(cap), vec4(Shade(hair, 0.7f), 1.0f));
            break;
        }
        case HairCut::Curly:
        {
            // A solid base goes down first so that no skin shows between the round tufts.
            m_Canvas.Fill(Shape::Box({l - 4.0f, t - 6.0f}, {r + 4.0f, t + h * 0.24f}, 26.0f)
                              .Unite(sideburns(t + h * 0.1f, t + h * 0.42f, 10.0f)),
                          hair);
            // Tufts in two tones, as on the model.
            constexpr int Tufts = 6;
            for (int row = 0; row < 2; ++row)
                for (int i = 0; i < Tufts - row; ++i)
                {
                    // The lower row has six tufts at (i + 0.5) / 6 and the upper one five at (i +
                    // 1) / 6, so each upper tuft sits midway between two lower ones.
                    const float u = (i + 0.5f * (row + 1)) / Tufts;
                    const vec2 c(l - 2.0f + u * (m_HeadWidth + 4.0f), t + (row == 0 ? h * 0.2f : -4.0f));
                    m_Canvas.Fill(Shape::Circle(c, 15.0f), (i + row) % 2 == 0 ? hair : Lighten(hair, 0.2f));
                }
            break;
        }
        case HairCut::Buzz:
            m_Canvas.Fill(Shape::Box({l - 2.0f, t - 4.0f}, {r + 2.0f, t + h * 0.2f}, 24.0f)
                              .Unite(sideburns(t + h * 0.1f, t + h * 0.36f, 7.0f)),
                          lit);
            break;
        case HairCut::Bald:
            // With no hair to paint, a translucent gloss on the side the light comes from marks
            // the bare scalp.
            m_Canvas.Fill(Shape::Ellipse({l + m_HeadWidth * 0.3f, t + 14.0f}, {16.0f, 7.0f}),
                          vec4(White, 0.4f));
            break;
        }
    }

    /// Keepers hold up their gloves, the cuff in the shirt colour.
    void Gloves()
    {
        const vec3 glove = m_Style.GloveColor;
        for (const float side : {-1.0f, 1.0f})
        {
            // Each glove is centred 4 pixels outside the shoulder edge. With a half width of 86
            // the right palm spans 192 to 244, within the 256-pixel icon.
            const float x = Center + side * (m_ShoulderHalf + 4.0f);
            const float top = ShoulderY + 6.0f;
            const Shape palm = Shape::Box({x - 26.0f, top}, {x + 26.0f, top + 56.0f}, 16.0f);
            // Multiplying by the side mirrors the test, so the outer 14 pixels of either palm are
            // darker. For a left glove centred at 38 that means x below 26.
            m_Canvas.Fill(palm, [&](vec2 p)
                          { return vec4(p.x * side > x * side + 12.0f ? Shade(glove, 0.9f) : glove, 1.0f); });
            // Three lines, 13 pixels apart, divide the 52-pixel palm into four equal fingers.
            for (int finger = 1; finger < 4; ++finger)
            {
                const float fx = x - 26.0f + finger * 13.0f;
                m_Canvas.Fill(Shape::Box({fx - 1.2f, top + 2.0f}, {fx + 1.2f, top + 22.0f}, 1.2f),
                              vec4(Ink, 0.35f));
            }
            // The cuff begins 10 pixels above the palm's lower edge and is painted over it, so the
            // hand seems to come out of it.
            m_Canvas.Fill(Shape::Box({x - 24.0f, top + 46.0f}, {x + 24.0f, top + 70.0f}, 6.0f),
                          m_Style.Shirt);
            m_Canvas.Fill(Shape::Box({x - 24.0f, top + 46.0f}, {x + 24.0f, top + 51.0f}), m_Style.ShirtTrim);
        }
    }

    // Held by reference, so the style must outlive the portrait; PaintSkinIcon builds, paints and
    // drops the portrait within one expression.
    const CharacterStyle& m_Style;
    Canvas m_Canvas;
    float m_HeadWidth = 0.0f;
    float m_HeadHeight = 0.0f;
    float m_HeadLeft = 0.0f;
    float m_HeadRight = 0.0f;
    float m_HeadTop = 0.0f;
    float m_ShoulderHalf = 0.0f;
    float m_EyeY = 0.0f;
};
} // namespace

std::string PaintSkinIcon(const CharacterStyle& style)
{
    return Portrait(style).Paint();
}

std::string IconSprite(const std::string& name)
{
    // The name goes into the JSON text unescaped, so it must not contain quotes or backslashes.
    // The rectangle follows IconSize and covers the full picture.
    return "{\n  \"type\": \"Sprite\",\n  \"texture\": \"UI/Icons/" + name + ".png\",\n  \"rect\": [0, 0, " +
           std::to_string(IconSize) + ", " + std::to_string(IconSize) + "]\n}\n";
}

} // namespace contentgen
