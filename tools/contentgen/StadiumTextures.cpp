/*
 * Paints four textures pixel by pixel or shape by shape and returns each one as encoded PNG bytes.
 * Every painter starts from a filled TextureImage, lays its shapes down from back to front and
 * encodes the result at the end. Variation comes from a hash of pixel or seat coordinates plus a
 * salt, so the painters keep no state between calls and can run in any order.
 */
#include "StadiumTextures.h"
#include "TextureImage.h"
#include <array>
#include <cmath>
#include <cstdint>

namespace contentgen
{

namespace
{
/// A well-mixed integer hash, so that grain and crowd come out the same on every run.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t salt)
{
    // Unsigned arithmetic wraps by definition, which the mixing relies on. Callers give each
    // decision its own salt, so a seat's shirt colour, for instance, is not tied to whether its
    // arms are up.
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ salt * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

/// 0 to 1.
float Unit(std::uint32_t x, std::uint32_t y, std::uint32_t salt)
{
    // The low 16 bits are divided by their largest value, so both 0 and 1 can occur.
    return static_cast<float>(Hash(x, y, salt) & 0xffffu) / 65535.0f;
}

glm::vec3 Hex(std::uint32_t rgb)
{
    // The channels become floats before the division, so nothing is truncated: 0x70c44c gives 112,
    // 196 and 76, or about 0.44, 0.77 and 0.30.
    return glm::vec3((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff) / 255.0f;
}
} // namespace

std::string PaintGrass()
{
    constexpr int Size = 64;
    const glm::vec3 light = Hex(0x70c44c), dark = Hex(0x56a23a);
    TextureImage image(Size, Size, glm::vec4(1.0f));
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
        {
            // Rows 0 to 31 are light and 32 to 63 dark, so repeats keep alternating along v.
            const glm::vec3 base = y < Size / 2 ? light : dark;
            // Soft grain and the odd brighter blade; enough to show motion, too little to flicker.
            const float grain = 0.96f + 0.06f * Unit(x, y, 1);
            // About 3% of pixels get this boost. With the strongest grain the factor is 1.02 *
            // 1.06, about 1.08, which keeps even the light green's 0.77 channel below 1.
            const float blade = Unit(x, y, 2) > 0.97f ? 1.06f : 1.0f;
            image.SetPixel(x, y, glm::vec4(base * grain * blade, 1.0f));
        }
    return image.EncodePng();
}

std::string PaintNet()
{
    constexpr int Size = 32;
    constexpr float Cord = 3.0f;
    // The transparent ground is white too, so filtering at a cord's edge does not mix in a dark
    // colour.
    TextureImage image(Size, Size, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
    const glm::vec4 white(0.97f, 0.98f, 1.0f, 0.95f);
    // Cords lie on the left and top edges only, since the neighbouring repeats close the cell on
    // the other two. The second box starts at Cord so that the shared corner is filled once.
    image.Fill(Shape::Box({0.0f, 0.0f}, {Cord, float(Size)}), white);
    image.Fill(Shape::Box({Cord, 0.0f}, {float(Size), Cord}), white);
    return image.EncodePng();
}

std::string PaintCrowd()
{
    constexpr int Size = 256;
    constexpr int Rows = 4;
    constexpr int Seats = 8;
    // Each row is 64 pixels high and each seat 32 wide; the pixel offsets below are measured
    // within that cell.
    constexpr float RowHeight = float(Size) / Rows;
    constexpr float SeatWidth = float(Size) / Seats;
    const std::array<glm::vec3, 9> shirts = {Hex(0xe53935), Hex(0xffd33d), Hex(0xf5f5f5),
                                             Hex(0x42a5f5), Hex(0xff8f1f), Hex(0x43c463),
                                             Hex(0xff5fa2), Hex(0x2f5fe0), Hex(0xe53935)};
    const std::array<glm::vec3, 4> skins = {Hex(0xf1c9a5), Hex(0xd9a066), Hex(0xa86b3c), Hex(0x6e4428)};
    const glm::vec3 seatBack = Hex(0x2a3a5c), step = Hex(0x1d2638), seat = Hex(0x3a64b8);

    TextureImage image(Size, Size, glm::vec4(seatBack, 1.0f));
    for (int row = 0; row < Rows; ++row)
    {
        const float top = row * RowHeight;
        // The concrete step at the foot of each row.
        image.Fill(Shape::Box({0.0f, top + RowHeight - 8.0f}, {float(Size), top + RowHeight}), step);
        for (int s = 0; s < Seats; ++s)
        {
            const float left = s * SeatWidth;
            // The sideways shift is at most 2 pixels and the lift at most 3. Raised arms reach 13
            // from the centre, so a figure spans at most 1 to 31 of its 32 pixels and never
            // crosses into the next seat or over the tile's edge.
            const float cx = left + SeatWidth / 2 + (Unit(s, row, 3) - 0.5f) * 4.0f;
            const float lift = (Unit(s, row, 4) - 0.5f) * 6.0f;
            if (Unit(s, row, 5) < 0.1f)
            {
                // An empty seat.
                image.Fill(Shape::Box({cx - 11.0f, top + 30.0f}, {cx + 11.0f, top + 54.0f}, 3.0f), seat);
                continue;
            }
            const glm::vec3 shirt = shirts[Hash(s, row, 6) % shirts.size()];
            const glm::vec3 skin = skins[Hash(s, row, 7) % skins.size()];
            if (Unit(s, row, 8) < 0.3f)
            {
                // Arms up for a chance on goal.
                image.Fill(Shape::Box({cx - 13.0f, top + 6.0f + lift}, {cx - 8.0f, top + 34.0f + lift}, 2.5f),
                           skin);
                image.Fill(Shape::Box({cx + 8.0f, top + 6.0f + lift}, {cx + 13.0f, top + 34.0f + lift}, 2.5f),
                           skin);
            }
            // The body goes on after the arms to cover their inner lower ends. Its bottom ignores
            // the lift and stays at 56, exactly where the step begins, so no gap opens under a
            // raised spectator.
            image.Fill(Shape::Box({cx - 11.0f, top + 28.0f + lift}, {cx + 11.0f, top + 56.0f}, 5.0f), shirt);
            image.Fill(Shape::Circle({cx, top + 20.0f + lift}, 7.0f), skin);
        }
    }
    return image.EncodePng();
}

std::string PaintBoards()
{
    constexpr int Width = 1024;
    constexpr int Height = 128;
    // The panels take 112 of 128 rows, v 0 to 0.875, which must match the panel height BoardRun
    // maps onto the face. BoardsBackV, 0.94, lands near row 120, inside the strip left below.
    constexpr int PanelHeight = 112;
    constexpr float PanelWidth = Width / 4.0f;
    const glm::vec3 edge = Hex(0x1c2230);
    const glm::vec4 white(1.0f);
    TextureImage image(Width, Height, glm::vec4(edge, 1.0f));

    // Fills one panel, inset 3 pixels at each side so that a 6-pixel gap of edge colour parts
    // neighbours, and returns its left edge for placing the motif. Panel 1 starts at 256 + 3 =
    // 259.
    auto panel = [&](int index, std::uint32_t colour)
    {
        const float x0 = index * PanelWidth + 3.0f;
        image.Fill(Shape::Box({x0, 4.0f}, {x0 + PanelWidth - 6.0f, PanelHeight - 4.0f}), Hex(colour));
        return x0;
    };
    // Chevrons running along the board.
    float x = panel(0, 0x1e63d6);
    for (int i = 0; i < 4; ++i)
    {
        const float cx = x + 30.0f + i * 50.0f;
        image.Fill(
            Shape::Polygon({{cx, 24}, {cx + 22, 24}, {cx + 52, 56}, {cx + 22, 88}, {cx, 88}, {cx + 30, 56}}),
            white);
    }
    // A ring and a bar.
    x = panel(1, 0xff8a1c);
    // Cutting the inner circle out of the shape leaves the panel's own colour showing through the
    // ring.
    image.Fill(Shape::Circle({x + 62, 56}, 34).Subtract(Shape::Circle({x + 62, 56}, 20)), white);
    image.Fill(Shape::Box({x + 112, 40}, {x + 226, 72}, 16), white);
    // Diagonal stripes.
    x = panel(2, 0x18a558);
    for (int i = 0; i < 5; ++i)
    {
        const float sx = x + 18.0f + i * 46.0f;
        image.Fill(Shape::Polygon({{sx, 92}, {sx + 20, 92}, {sx + 44, 20}, {sx + 24, 20}}), white);
    }
    // A star and a pill.
    x = panel(3, 0xe0263a);
    std::vector<glm::vec2> star;
    // Ten points, 36 degrees apart, alternate between the outer and inner radius. The start at -90
    // degrees points up because y grows downwards: the first point is 36 above the centre, at y
    // 22.
    for (int i = 0; i < 10; ++i)
    {
        const float angle = -1.5707964f + i * 0.62831855f;
        const float radius = i % 2 == 0 ? 36.0f : 15.0f;
        star.push_back({x + 60.0f + radius * std::cos(angle), 58.0f + radius * std::sin(angle)});
    }
    image.Fill(Shape::Polygon(star), white);
    image.Fill(Shape::Box({x + 114, 42}, {x + 230, 70}, 14), white);
    return image.EncodePng();
}

} // namespace contentgen
