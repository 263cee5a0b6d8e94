/*
 * Builds a blocky footballer from a style: one mesh per bone, made of boxes and tapered blocks in
 * that bone's own space, then a glTF node tree that carries them. `CharacterParts` picks the
 * method for a bone and reads the kit, hair and body measures from the style. The model builder
 * places the bones at their rest offsets and hangs each non-empty mesh below its bone. Layers such
 * as trim, eyes and digits stand a few millimetres proud of what they cover, so their surfaces do
 * not coincide.
 */
#include "CharacterModel.h"
#include "GltfDocument.h"
#include "MeshBuilder.h"
#include <array>
#include <map>

namespace contentgen
{

namespace
{
using glm::vec2;
using glm::vec3;

vec3 Shade(const vec3& color, float factor)
{
    // Factors above 1 lighten, as some curls do with 1.25, so the clamp is needed at the top: 0.9
    // would become 1.125.
    return glm::clamp(color * factor, vec3(0.0f), vec3(1.0f));
}

/// Seven-segment digits for the shirt number on the back of the shirt; seen from behind, the
/// viewer's right is the player's right (+x).
void Number(MeshBuilder& mesh, int number, float centerY, float backZ, const vec3& color)
{
    // Bit 0 stands for segment a and so on up to bit 6 for g, in the order of the tests below.
    static constexpr std::array<unsigned, 10> Segments = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                          0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const std::string digits = std::to_string(number);
    const float w = 0.06f, h = 0.11f, t = 0.016f, gap = 0.022f;
    // Widths plus the gaps between digits, used to centre the number on x = 0. Two digits take
    // 0.142, so they start at -0.071 and 0.011.
    const float total = digits.size() * w + (digits.size() - 1) * gap;
    for (std::size_t i = 0; i < digits.size(); ++i)
    {
        // Expects a number of zero or more, since only the characters 0 to 9 have an entry.
        const unsigned s = Segments[digits[i] - '0'];
        const float u0 = -total / 2.0f + i * (w + gap);
        const float y0 = centerY - h / 2.0f;
        auto seg = [&](float ua, float ub, float ya, float yb) {
            // The back faces -z, so each segment grows outwards from `backZ` by 6 mm.
            mesh.Box({ua, ya, backZ - 0.006f}, {ub, yb, backZ}, color);
        };
        if (s & 0x01) seg(u0, u0 + w, y0 + h - t, y0 + h);                     // a: top
        if (s & 0x02) seg(u0 + w - t, u0 + w, y0 + h / 2, y0 + h);             // b: top right
        if (s & 0x04) seg(u0 + w - t, u0 + w, y0, y0 + h / 2);                 // c: bottom right
        if (s & 0x08) seg(u0, u0 + w, y0, y0 + t);                             // d: bottom
        if (s & 0x10) seg(u0, u0 + t, y0, y0 + h / 2);                         // e: bottom left
        if (s & 0x20) seg(u0, u0 + t, y0 + h / 2, y0 + h);                     // f: top left
        if (s & 0x40) seg(u0, u0 + w, y0 + h / 2 - t / 2, y0 + h / 2 + t / 2); // g: middle
    }
}

// Makes the mesh of one bone at a time. It holds references into the style, so the style must
// outlive it, and `Build` changes nothing, so bones can be built in any order. Within a part, y
// runs up, +z is the front and +x is the player's right; limbs extend from their joint towards -y.
class CharacterParts
{
public:
    explicit CharacterParts(const CharacterStyle& style)
        : m_Style(style), m_Body(style.Body), m_G(style.Body.Girth)
    {
    }

    // Left and right bones share a method where the part is symmetric in x. Only the upper arm and
    // the foot need `side`, -1 for left and 1 for right, because a halved shirt colours one sleeve
    // and the boot stripe sits on the outside. `LastBone` is a count, not a bone, and gives an
    // empty mesh.
    MeshData Build(Bone bone) const
    {
        MeshBuilder mesh;
        switch (bone)
        {
        case Bone::Hips:
            Hips(mesh);
            break;
        case Bone::Spine:
            // The extra centimetre of height overlaps the chest, and the top half width of 0.16
            // equals the chest's bottom one, so the shirt's sides run on without a step.
            Torso(mesh, m_Body.Spine + 0.01f, 0.155f, 0.16f, false);
            break;
        case Bone::Chest:
            // `Torso` multiplies by girth, so dividing here cancels it and the shoulders keep the
            // body's own width. With a half width of 0.2 and girth 1.25, 0.155 is passed and comes
            // out as about 0.194.
            Torso(mesh, m_Body.Chest, 0.16f, m_Body.ShoulderHalfWidth / m_G - 0.005f, true);
            break;
        case Bone::Neck:
            Neck(mesh);
            break;
        case Bone::Head:
            Head(mesh);
            break;
        case Bone::LeftUpperArm:
            UpperArm(mesh, -1.0f);
            break;
        case Bone::RightUpperArm:
            UpperArm(mesh, 1.0f);
            break;
        case Bone::LeftLowerArm:
        case Bone::RightLowerArm:
            LowerArm(mesh);
            break;
        case Bone::LeftHand:
        case Bone::RightHand:
            Hand(mesh);
            break;
        case Bone::LeftUpperLeg:
        case Bone::RightUpperLeg:
            UpperLeg(mesh);
            break;
        case Bone::LeftLowerLeg:
        case Bone::RightLowerLeg:
            LowerLeg(mesh);
            break;
        case Bone::LeftFoot:
            Foot(mesh, -1.0f);
            break;
        case Bone::RightFoot:
            Foot(mesh, 1.0f);
            break;
        case Bone::LeftToes:
        case Bone::RightToes:
            Toes(mesh);
            break;
        case Bone::LastBone:
            break;
        }
        return mesh.Mesh();
    }

private:
    // Half the depth from front to back, the same for spine and chest so that their faces line up.
    float TorsoDepth() const { return 0.11f * m_G; }

    void Hips(MeshBuilder& m) const
    {
        // At y = 0.07 the shorts have narrowed to a half width of about 0.1615 before girth, so
        // the waistband's 0.163 stays just outside them.
        const float g = m_G;
        m.Block(-0.16f, 0.11f, {0, 0}, {0.17f * g, 0.105f * g}, {0, 0}, {0.16f * g, 0.105f * g},
                m_Style.Shorts);
        // Waistband in the shirt's trim colour, just proud of the shorts.
        m.Block(0.07f, 0.11f, {0, 0}, {0.163f * g, 0.109f * g}, {0, 0}, {0.162f * g, 0.109f * g},
                Shade(m_Style.Shorts, 0.85f));
    }

    /// Spine and chest: a block tapering from `bottomHalf` to `topHalf` (x half widths, before girth),
    /// with the kit's pattern laid over it; the chest also carries the collar and the back number.
    void Torso(MeshBuilder& m, float height, float bottomHalf, float topHalf, bool chest) const
    {
        const float g = m_G;
        const float d = TorsoDepth();
        const vec2 bottom(bottomHalf * g, d), top(topHalf * g, d);
        m.Block(0.0f, height, {0, 0}, bottom, {0, 0}, top, m_Style.Shirt);
        const vec3 trim = m_Style.ShirtTrim;
        // How far the pattern stands out from the shirt.
        const float proud = 0.004f;
        switch (m_Style.Pattern)
        {
        case ShirtPattern::Plain:
            break;
        case ShirtPattern::VerticalStripes:
            for (const float x : {-0.1f, 0.0f, 0.1f})
                for (const float side : {-1.0f, 1.0f})
                {
                    // Both slabs start at the shirt's surface or end there: the front one covers d
                    // to d + proud, the back one -d - proud to -d.
                    const float z0 = side > 0 ? d : -d - proud;
                    m.Box({x * g - 0.018f, 0.0f, z0}, {x * g + 0.018f, height, z0 + proud}, trim);
                }
            break;
        case ShirtPattern::Band:
            // Only the chest carries the band. Mixing the half widths at the same 0.3 and 0.62 as
            // the heights makes it follow the shirt's taper.
            if (chest)
                m.Block(height * 0.3f, height * 0.62f, {0, 0},
                        {glm::mix(bottom.x, top.x, 0.3f) + proud, d + proud}, {0, 0},
                        {glm::mix(bottom.x, top.x, 0.62f) + proud, d + proud}, trim);
            break;
        case ShirtPattern::Halves:
            // Centre and half width together span from -bottom.x - proud to exactly 0, so the trim
            // covers the player's left half and ends at the middle.
            m.Block(0.0f, height, {-bottom.x / 2 - proud / 2, 0}, {bottom.x / 2 + proud / 2, d + proud},
                    {-top.x / 2 - proud / 2, 0}, {top.x / 2 + proud / 2, d + proud}, trim);
            break;
        case ShirtPattern::Sash:
            // A diagonal band from the right shoulder down to the left hip, in steps.
            for (int i = 0; i < 4; ++i)
            {
                const float s = chest ? 1.0f - i / 4.0f : 0.2f - i * 0.05f;
                const float x = glm::mix(-0.12f, 0.12f, s) * g;
                const float y0 = height * i / 4.0f, y1 = height * (i + 1) / 4.0f;
                for (const float side : {-1.0f, 1.0f})
                {
                    const float z0 = side > 0 ? d : -d - proud;
                    m.Box({x - 0.045f, y0, z0}, {x + 0.045f, y1, z0 + proud}, trim);
                }
            }
            break;
        }
        if (!chest) return;
        // Collar, then the back number (proud of any pattern).
        m.Box({-0.075f, height - 0.03f, d - 0.02f}, {0.075f, height + 0.006f, d + proud * 1.5f}, trim);
        m.Box({-0.09f, height - 0.012f, -d - proud * 1.5f}, {0.09f, height + 0.006f, d}, trim);
        // Patterns end 0.004 behind the shirt's back and the digits start 0.008 behind it, so no
        // stripe or half can cover them.
        Number(m, m_Style.Number, height * 0.52f, -d - 2.0f * proud, trim);
    }

    void Neck(MeshBuilder& m) const
    {
        // The block runs past both ends of the neck, 1 cm down and 3 cm up, so that it overlaps
        // its neighbours and leaves no gap.
        const float g = m_G;
        m.Block(-0.01f, m_Body.Neck + 0.03f, {0, 0.005f}, {0.052f * g, 0.052f * g}, {0, 0.005f},
                {0.05f * g, 0.05f * g}, m_Style.Skin);
    }

    void Head(MeshBuilder& m) const
    {
        // Head measures are multiples of the head size, while the small depths of the face's
        // layers are fixed lengths.
        const float s = m_Body.HeadSize;
        const vec3 skin = m_Style.Skin;
        const float cz = 0.03f * s;
        // The front of the head at its deepest, where jaw and cranium meet. Facial features are
        // placed from this plane and most start 1 cm inside it, so none floats where the head
        // tapers.
        const float face = cz + 0.46f * s;
        // Jaw then cranium.
        m.Block(0.0f, 0.35f * s, {0, cz}, {0.40f * s, 0.42f * s}, {0, cz}, {0.46f * s, 0.46f * s}, skin);
        // Starts with the half widths the jaw ends with, so the two blocks join without a ledge.
        m.Block(0.35f * s, s, {0, cz}, {0.46f * s, 0.46f * s}, {0, cz}, {0.44f * s, 0.44f * s}, skin);
        // Ears.
        for (const float side : {-1.0f, 1.0f})
            m.Box({side > 0 ? 0.455f * s : -0.52f * s, 0.36f * s, cz - 0.07f * s},
                  {side > 0 ? 0.52f * s : -0.455f * s, 0.6f * s, cz + 0.07f * s}, Shade(skin, 0.93f));
        // Eyes: white, then the iris, then a dark pupil.
        const vec3 white(0.98f, 0.98f, 0.98f);
        for (const float side : {-1.0f, 1.0f})
        {
            const float x = side * 0.18f * s;
            m.Box({x - 0.085f * s, 0.49f * s, face - 0.01f}, {x + 0.085f * s, 0.65f * s, face + 0.006f},
                  white);
            // Each iris sits a little towards the nose, at 0.16 of the head size instead of 0.18.
            // White, iris and pupil reach 0.006, 0.010 and 0.013 out, which keeps them in that
            // order from the front.
            const float ix = x - side * 0.02f * s;
            m.Box({ix - 0.05f * s, 0.5f * s, face}, {ix + 0.05f * s, 0.62f * s, face + 0.01f}, m_Style.Eyes);
            m.Box({ix - 0.022f * s, 0.53f * s, face}, {ix + 0.022f * s, 0.59f * s, face + 0.013f},
                  vec3(0.06f, 0.05f, 0.05f));
            // Brows.
            const vec3 brow =
                m_Style.Cut == HairCut::Bald && !m_Style.Beard ? Shade(skin, 0.6f) : m_Style.Hair;
            // A bald, beardless head gets brows of darkened skin; any other uses the hair colour.
            m.Box({x - 0.1f * s, 0.69f * s, face - 0.01f}, {x + 0.1f * s, 0.74f * s, face + 0.012f}, brow);
        }
        // Nose and mouth.
        m.Box({-0.05f * s, 0.35f * s, face - 0.01f}, {0.05f * s, 0.5f * s, face + 0.06f * s},
              Shade(skin, 0.9f));
        // With a beard the mouth must come further out, to 0.024, or it would sit sunken between
        // the chin hair at 0.016 and the moustache at 0.02.
        const float mouthOut = m_Style.Beard ? 0.024f : 0.008f;
        m.Box({-0.11f * s, 0.21f * s, face - 0.01f}, {0.11f * s, 0.265f * s, face + mouthOut},
              vec3(0.62f, 0.16f, 0.18f));
        if (m_Style.Beard) Beard(m, s, cz, face);
        Hair(m, s, cz, face);
    }

    void Beard(MeshBuilder& m, float s, float cz, float face) const
    {
        // Chin, moustache and two side strips. The chin stops at 0.2 and the moustache starts at
        // 0.27, leaving a slot for the mouth, and the strips' inner edges at 0.36 are buried in
        // the jaw, which is at least 0.40 wide each way.
        const vec3 hair = m_Style.Hair;
        m.Box({-0.34f * s, -0.02f * s, face - 0.03f}, {0.34f * s, 0.2f * s, face + 0.016f}, hair);
        m.Box({-0.16f * s, 0.27f * s, face - 0.01f}, {0.16f * s, 0.33f * s, face + 0.02f}, hair);
        for (const float side : {-1.0f, 1.0f})
            m.Box({side > 0 ? 0.36f * s : -0.475f * s, -0.02f * s, cz - 0.05f * s},
                  {side > 0 ? 0.475f * s : -0.36f * s, 0.42f * s, face - 0.02f}, hair);
    }

    void Hair(MeshBuilder& m, float s, float cz, float face) const
    {
        const vec3 hair = m_Style.Hair;
        // Just behind the skull, whose back lies at cz - 0.46 * s.
        const float back = cz - 0.475f * s;
        // A lid over the skull, with heights and half width in head sizes. `half` must stay above
        // the skull's 0.46 or the skin would show through the hair.
        auto cap = [&](float y0, float y1, float half)
        {
            m.Block(y0 * s, y1 * s, {0, cz}, {half * s, half * s}, {0, cz},
                    {(half - 0.01f) * s, (half - 0.01f) * s}, hair);
        };
        switch (m_Style.Cut)
        {
        case HairCut::Short:
            cap(0.8f, 1.08f, 0.485f);
            m.Box({-0.485f * s, 0.45f * s, back}, {0.485f * s, 0.82f * s, cz - 0.2f * s}, hair);
            for (const float side : {-1.0f, 1.0f})
                m.Box({side > 0 ? 0.45f * s : -0.485f * s, 0.6f * s, cz - 0.3f * s},
                      {side > 0 ? 0.485f * s : -0.45f * s, 0.82f * s, cz + 0.25f * s}, hair);
            // The fringe runs from -0.42 to 0.2, off centre, so it looks swept to one side.
            m.Box({-0.42f * s, 0.78f * s, face - 0.06f * s}, {0.2f * s, 0.9f * s, face + 0.03f * s}, hair);
            break;
        case HairCut::FlatTop:
            m.Block(0.74f * s, 1.32f * s, {0, cz}, {0.48f * s, 0.48f * s}, {0, cz}, {0.47f * s, 0.47f * s},
                    hair);
            m.Box({-0.48f * s, 0.5f * s, back}, {0.48f * s, 0.76f * s, cz - 0.25f * s}, hair);
            break;
        case HairCut::Mohawk:
            // The crest's rear edge slopes in from 0.47 to 0.38 behind the head's centre, while
            // its front edge moves only from 0.37 to 0.34.
            m.Block(0.82f * s, 1.36f * s, {0, cz - 0.05f * s}, {0.09f * s, 0.42f * s}, {0, cz - 0.02f * s},
                    {0.07f * s, 0.36f * s}, hair);
            m.Box({-0.09f * s, 0.55f * s, back}, {0.09f * s, 0.85f * s, cz - 0.3f * s}, hair);
            break;
        case HairCut::Long:
            cap(0.78f, 1.1f, 0.49f);
            // Hangs to 0.28 head sizes below the jaw's underside, behind the neck.
            m.Box({-0.49f * s, -0.28f * s, back - 0.02f * s}, {0.49f * s, 0.82f * s, cz - 0.22f * s}, hair);
            for (const float side : {-1.0f, 1.0f})
                m.Box({side > 0 ? 0.45f * s : -0.5f * s, 0.12f * s, cz - 0.35f * s},
                      {side > 0 ? 0.5f * s : -0.45f * s, 0.82f * s, cz + 0.2f * s}, hair);
            m.Box({-0.45f * s, 0.8f * s, face - 0.08f * s}, {0.45f * s, 0.94f * s, face + 0.03f * s}, hair);
            break;
        case HairCut::Curly:
        {
            cap(0.78f, 1.04f, 0.49f);
            m.Box({-0.49f * s, 0.42f * s, back - 0.01f}, {0.49f * s, 0.82f * s, cz - 0.2f * s}, hair);
            // Tufts in a checker of two heights.
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                {
                    const float x = (i - 1) * 0.3f * s, z = cz + (j - 1) * 0.3f * s;
                    // An even i + j picks the corners and the middle, five tall tufts; the four
                    // between them are lower and lighter. The tufts start at 1.0, inside the cap
                    // that ends at 1.04, so they have no visible underside.
                    const float top = ((i + j) % 2 == 0 ? 1.2f : 1.13f) * s;
                    m.Box({x - 0.13f * s, 1.0f * s, z - 0.13f * s}, {x + 0.13f * s, top, z + 0.13f * s},
                          Shade(hair, (i + j) % 2 == 0 ? 1.0f : 1.25f));
                }
            break;
        }
        case HairCut::Buzz:
            // Rises only 0.03 head sizes above the skull, so the hair reads as cropped.
            cap(0.84f, 1.03f, 0.475f);
            m.Box({-0.475f * s, 0.52f * s, back - 0.005f}, {0.475f * s, 0.86f * s, cz - 0.25f * s}, hair);
            break;
        case HairCut::Bald:
            break;
        }
    }

    // True only for the left arm of a halved shirt, to match the side that `Torso` covers in trim.
    bool LeftTrimSleeve(float side) const { return side < 0 && m_Style.Pattern == ShirtPattern::Halves; }

    void UpperArm(MeshBuilder& m, float side) const
    {
        const float g = m_G;
        const float length = m_Body.UpperArm;
        // Heights down the arm are negative. A long sleeve covers the whole bone, a short one 48
        // percent: for a length of 0.3 it ends at -0.144.
        const float sleeveEnd = m_Style.LongSleeves ? -length : -0.48f * length;
        const vec3 sleeve = LeftTrimSleeve(side) ? m_Style.ShirtTrim : m_Style.Shirt;
        // The sleeve starts 4.5 cm above the joint, to overlap the shoulder.
        m.Block(sleeveEnd, 0.045f, {0, 0}, {0.058f * g, 0.058f * g}, {0, 0}, {0.062f * g, 0.06f * g}, sleeve);
        if (!m_Style.LongSleeves)
        {
            // The cuff takes the colour the sleeve does not have, so it shows on either half of a
            // halved shirt.
            m.Block(sleeveEnd, sleeveEnd + 0.025f, {0, 0}, {0.062f * g, 0.062f * g}, {0, 0},
                    {0.062f * g, 0.062f * g}, LeftTrimSleeve(side) ? m_Style.Shirt : m_Style.ShirtTrim);
            // The bare arm is narrower than the sleeve and goes 1 cm past the elbow, so the bend
            // stays closed. A long sleeve needs no skin here.
            m.Block(-length - 0.01f, sleeveEnd, {0, 0}, {0.043f * g, 0.045f * g}, {0, 0},
                    {0.046f * g, 0.048f * g}, m_Style.Skin);
        }
    }

    void LowerArm(MeshBuilder& m) const
    {
        const float g = m_G;
        const float length = m_Body.LowerArm;
        const vec3 color = m_Style.LongSleeves ? m_Style.Shirt : m_Style.Skin;
        // Cloth is 15 percent wider than the arm. The cuff's 0.046 still clears it, as the sleeve
        // narrows to about 0.041 at the wrist.
        const float w = m_Style.LongSleeves ? 1.15f : 1.0f;
        m.Block(-length, 0.01f, {0, 0}, {0.036f * g * w, 0.038f * g * w}, {0, 0},
                {0.043f * g * w, 0.045f * g * w}, color);
        if (m_Style.LongSleeves)
            m.Block(-length, -length + 0.03f, {0, 0}, {0.046f * g, 0.048f * g}, {0, 0},
                    {0.046f * g, 0.048f * g}, m_Style.ShirtTrim);
    }

    void Hand(MeshBuilder& m) const
    {
        const float length = m_Body.Hand;
        // Gloves replace the bare hand altogether: 3 cm longer, wider, and with a cuff in the
        // shirt's trim. Neither kind of hand scales with girth. The thumb points to +z, so the
        // same mesh serves both hands.
        if (m_Style.Gloves)
        {
            const vec3 glove = m_Style.GloveColor;
            m.Block(-length - 0.03f, 0.015f, {0, 0.005f}, {0.034f, 0.062f}, {0, 0}, {0.04f, 0.05f}, glove);
            m.Box({-0.018f, -0.085f, 0.05f}, {0.018f, -0.02f, 0.085f}, Shade(glove, 0.85f));
            m.Block(-0.01f, 0.02f, {0, 0}, {0.046f, 0.056f}, {0, 0}, {0.046f, 0.056f}, m_Style.ShirtTrim);
            return;
        }
        m.Block(-length, 0.01f, {0, 0.004f}, {0.022f, 0.04f}, {0, 0}, {0.026f, 0.038f}, m_Style.Skin);
        m.Box({-0.014f, -0.075f, 0.032f}, {0.014f, -0.02f, 0.058f}, Shade(m_Style.Skin, 0.94f));
    }

    void UpperLeg(MeshBuilder& m) const
    {
        const float g = m_G;
        const float length = m_Body.UpperLeg;
        // The shorts cover 45 percent of the thigh. The skin starts exactly at the hem and is
        // narrower than the cloth, so it seems to come out from inside.
        const float hem = -0.45f * length;
        m.Block(hem, 0.05f, {0, 0}, {0.086f * g, 0.092f * g}, {0, 0}, {0.09f * g, 0.096f * g},
                m_Style.Shorts);
        m.Block(-length - 0.01f, hem, {0, 0.005f}, {0.058f * g, 0.062f * g}, {0, 0}, {0.07f * g, 0.074f * g},
                m_Style.Skin);
    }

    void LowerLeg(MeshBuilder& m) const
    {
        const float g = m_G;
        const float length = m_Body.LowerLeg;
        // The bare knee ends at a fixed 10 cm and the sock runs from there to 1 cm above the
        // ankle, so the lower leg must be longer than 0.11 for the sock to have any height.
        m.Block(-0.1f, 0.015f, {0, 0.004f}, {0.06f * g, 0.064f * g}, {0, 0}, {0.06f * g, 0.064f * g},
                m_Style.Skin);
        m.Block(-length + 0.01f, -0.1f, {0, 0}, {0.045f * g, 0.05f * g}, {0, 0.006f},
                {0.061f * g, 0.066f * g}, m_Style.Socks);
        // The trim covers the sock's top 5 cm and is slightly wider than it.
        m.Block(-0.15f, -0.1f, {0, 0.006f}, {0.063f * g, 0.068f * g}, {0, 0.006f}, {0.064f * g, 0.069f * g},
                m_Style.SockTrim);
    }

    void Foot(MeshBuilder& m, float side) const
    {
        const float g = m_G;
        const float ankle = m_Body.AnkleHeight;
        const float top = 0.035f;
        // Centre and half height of a block from the ground at -ankle up to `top`. With an ankle
        // height of 0.08 they are -0.0225 and 0.0575. Taking 0.01 off both at the front lowers the
        // upper side by 2 cm and leaves the underside at -0.08, so the boot slopes but stands
        // flat.
        const float cy = (top - ankle) / 2.0f, hy = (top + ankle) / 2.0f;
        m.BlockZ(-0.065f, m_Body.FootForward + 0.005f, {0, cy}, {0.053f * g, hy}, {0, cy - 0.01f},
                 {0.05f * g, hy - 0.01f}, m_Style.Boots);
        // Stripe on the outer side, and a sole a shade darker.
        const float x = side * 0.053f * g;
        // Four millimetres outwards and two inwards, mirrored by `side`, so the stripe is anchored
        // in the boot.
        m.Box({side > 0 ? x - 0.002f : x - 0.004f, -ankle + 0.02f, -0.04f},
              {side > 0 ? x + 0.004f : x + 0.002f, -ankle + 0.055f, 0.09f}, m_Style.BootTrim);
        m.Box({-0.054f * g, -ankle, -0.066f}, {0.054f * g, -ankle + 0.012f, m_Body.FootForward + 0.006f},
              Shade(m_Style.Boots, 0.6f));
    }

    void Toes(MeshBuilder& m) const
    {
        const float g = m_G;
        // The toe joint lies `ToesDrop` below the ankle, so the ground is that much nearer: 0.08
        // and 0.05 put it at -0.03. Both ends of the block have a centre height equal to their
        // half height above this level, so the toe cap thins forwards while its underside stays on
        // the ground.
        const float ground = -(m_Body.AnkleHeight - m_Body.ToesDrop);
        m.BlockZ(-0.005f, 0.085f, {0, ground + 0.025f}, {0.05f * g, 0.025f}, {0, ground + 0.016f},
                 {0.042f * g, 0.016f}, m_Style.Boots);
        m.Box({-0.051f * g, ground, -0.004f}, {0.051f * g, ground + 0.01f, 0.086f},
              Shade(m_Style.Boots, 0.6f));
    }

    const CharacterStyle& m_Style;
    const Proportions& m_Body;
    float m_G;
};
} // namespace

// The array is indexed by bone number, and a bone without geometry keeps its place with an empty
// mesh.
std::array<MeshData, BoneCount> BuildCharacterMeshes(const CharacterStyle& style)
{
    const CharacterParts parts(style);
    std::array<MeshData, BoneCount> meshes;
    for (int i = 0; i < BoneCount; ++i)
        meshes[i] = parts.Build(static_cast<Bone>(i));
    return meshes;
}

std::string BuildCharacterModel(const CharacterStyle& style)
{
    GltfDocument doc;
    const RestOffsets rest = MakeRestOffsets(style.Body);
    const std::array<MeshData, BoneCount> meshes = BuildCharacterMeshes(style);

    const int root = doc.AddNode(style.Name);
    doc.SetNodeExtras(root, Json::object({{"humanoid", true}}));
    doc.SetRoot(root);
    // Filled in bone order and read back for parents, so `Bone` must list a parent before its
    // children; otherwise a child would be attached through an entry that is still zero.
    std::array<int, BoneCount> nodes{};
    for (int i = 0; i < BoneCount; ++i)
    {
        const Bone bone = static_cast<Bone>(i);
        const std::string name(BoneName(bone));
        nodes[i] = doc.AddNode(name, rest[i]);
        // The hips have no parent bone and hang from the character's root node.
        doc.AddChild(bone == Bone::Hips ? root : nodes[Index(Parent(bone))], nodes[i]);
        const MeshData& data = meshes[i];
        // The bone's node is already in the tree, so the skeleton stays complete even where there
        // is nothing to draw.
        if (data.Empty()) continue;
        // The mesh gets a child node of its own, which leaves the bone's node with just the name
        // and rest offset.
        const int meshNode = doc.AddNode(name + "_Mesh");
        doc.SetMesh(meshNode, doc.AddMesh(style.Name + "_" + name, data));
        doc.AddChild(nodes[i], meshNode);
    }
    return doc.Serialize();
}

} // namespace contentgen
