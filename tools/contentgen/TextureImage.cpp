/*
 * Paints shapes into a float RGBA pixel array and turns the array into PNG bytes. Fill finds the
 * fraction of each pixel that a shape covers and blends the colour by that fraction, so later
 * shapes go over earlier ones and call order matters. EncodePng rounds to bytes only at the end,
 * so repeated fills gather no 8-bit rounding error.
 */
#include "TextureImage.h"
#include "PngEncoder.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace contentgen
{

namespace
{
constexpr int Grid = 4;

std::uint8_t Byte(float value)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}
} // namespace

TextureImage::TextureImage(int width, int height, const glm::vec4& background)
    : m_Width(width), m_Height(height), m_Pixels(static_cast<std::size_t>(width) * height, background)
{
}

void TextureImage::Fill(const Shape& shape, const glm::vec4& color)
{
    // Clipping to the picture keeps every Index call in range. A shape wholly outside leaves x1 <
    // x0 or y1 < y0, and nothing is drawn.
    const int x0 = std::max(0, static_cast<int>(std::floor(shape.Min().x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(shape.Min().y)));
    const int x1 = std::min(m_Width - 1, static_cast<int>(std::ceil(shape.Max().x)));
    const int y1 = std::min(m_Height - 1, static_cast<int>(std::ceil(shape.Max().y)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            int inside = 0;
            for (int j = 0; j < Grid; ++j)
                for (int i = 0; i < Grid; ++i)
                    inside += shape.Contains({x + (i + 0.5f) / Grid, y + (j + 0.5f) / Grid}) ? 1 : 0;
            if (inside == 0) continue;
            // With 8 of 16 samples inside and an alpha of 0.5, cover is 0.25.
            const float cover = color.w * static_cast<float>(inside) / (Grid * Grid);
            glm::vec4& pixel = m_Pixels[Index(x, y)];
            const float alpha = cover + pixel.w * (1.0f - cover);
            // Straight-alpha "over"; a fully transparent result keeps the new colour.
            const glm::vec3 rgb =
                alpha > 0.0f
                    ? (glm::vec3(color) * cover + glm::vec3(pixel) * pixel.w * (1.0f - cover)) / alpha
                    : glm::vec3(color);
            pixel = glm::vec4(rgb, alpha);
        }
}

std::string TextureImage::EncodePng() const
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(m_Pixels.size() * 4);
    for (const glm::vec4& p : m_Pixels)
        bytes.insert(bytes.end(), {Byte(p.x), Byte(p.y), Byte(p.z), Byte(p.w)});
    return EncodeRgbaPng(bytes, m_Width, m_Height, "a texture");
}

} // namespace contentgen
