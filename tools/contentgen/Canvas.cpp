/*
 * Paints shapes into a square of premultiplied float pixels, adds a rim behind the result and
 * encodes it as PNG. Each fill blends over what is already there, so the order of calls decides
 * what lies on top. The outline follows the alpha present when it is called, so it belongs after
 * the fills. Colours become straight alpha again only on encoding.
 */
#include "Canvas.h"
#include "PngEncoder.h"
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace contentgen
{

namespace
{
constexpr int Grid = 4;
constexpr float SampleWeight = 1.0f / (Grid * Grid);

std::uint8_t Byte(float value)
{
    // Rounds to the nearest step, so 0.5 becomes 127.5 and then 128. The clamp keeps blending
    // overshoot from wrapping in the cast.
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}
} // namespace

Canvas::Canvas(int size) : m_Size(size), m_Pixels(static_cast<std::size_t>(size) * size, glm::vec4(0.0f)) {}

void Canvas::Fill(const Shape& shape, const glm::vec4& color)
{
    Fill(shape, [&](glm::vec2) { return color; });
}

void Canvas::Fill(const Shape& shape, const Shader& shader)
{
    // The shape's bounds are widened to whole pixels and cut to the picture, so a shape wholly
    // outside leaves an empty range and paints nothing.
    const int x0 = std::max(0, static_cast<int>(std::floor(shape.Min().x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(shape.Min().y)));
    const int x1 = std::min(m_Size - 1, static_cast<int>(std::ceil(shape.Max().x)));
    const int y1 = std::min(m_Size - 1, static_cast<int>(std::ceil(shape.Max().y)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            glm::vec4 sum(0.0f);
            for (int j = 0; j < Grid; ++j)
                for (int i = 0; i < Grid; ++i)
                {
                    const glm::vec2 p(x + (i + 0.5f) / Grid, y + (j + 0.5f) / Grid);
                    if (!shape.Contains(p)) continue;
                    const glm::vec4 c = shader(p);
                    // Weighting colour by alpha here keeps transparent samples from tinting the
                    // pixel's average.
                    sum += glm::vec4(glm::vec3(c) * c.w, c.w);
                }
            if (sum.w <= 0.0f) continue;
            glm::vec4& pixel = m_Pixels[static_cast<std::size_t>(y) * m_Size + x];
            // Samples outside the shape added nothing but still count in the divisor, so an opaque
            // shape over 8 of 16 samples gives alpha 0.5 and half of the old pixel shows through.
            const glm::vec4 source = sum * SampleWeight;
            pixel = source + pixel * (1.0f - source.w);
        }
}

void Canvas::Outline(float width, const glm::vec3& color)
{
    // The rim's cover at a pixel is the strongest alpha within `width`, fading over the last
    // pixel so the outer edge stays smooth.
    const int reach = static_cast<int>(std::ceil(width)) + 1;
    std::vector<std::pair<glm::ivec2, float>> kernel;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
        {
            // For a width of 5, weight is 1 up to a distance of 4.5, 0.5 at 5 and 0 from 5.5 on.
            const float weight = std::clamp(width + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
            if (weight > 0.0f) kernel.push_back({{dx, dy}, weight});
        }
    // Most pixels are solid or far from any: a square window's maximum, taken one axis at a
    // time, finds those quickly and the round kernel runs only near the silhouette.
    const std::size_t count = m_Pixels.size();
    std::vector<float> rows(count, 0.0f), near(count, 0.0f);
    for (int y = 0; y < m_Size; ++y)
        for (int x = 0; x < m_Size; ++x)
            for (int dx = std::max(0, x - reach); dx <= std::min(m_Size - 1, x + reach); ++dx)
                rows[y * m_Size + x] = std::max(rows[y * m_Size + x], m_Pixels[y * m_Size + dx].w);
    for (int y = 0; y < m_Size; ++y)
        for (int x = 0; x < m_Size; ++x)
            for (int dy = std::max(0, y - reach); dy <= std::min(m_Size - 1, y + reach); ++dy)
                near[y * m_Size + x] = std::max(near[y * m_Size + x], rows[dy * m_Size + x]);

    // The rim goes into a separate buffer; written in place, it would count as figure for later
    // pixels and keep spreading.
    std::vector<glm::vec4> result(count);
    for (int y = 0; y < m_Size; ++y)
        for (int x = 0; x < m_Size; ++x)
        {
            const glm::vec4 figure = Pixel(x, y);
            glm::vec4& out = result[static_cast<std::size_t>(y) * m_Size + x];
            // A solid pixel would hide the rim, and one with no alpha in its window cannot receive
            // any.
            if (figure.w >= 1.0f || near[y * m_Size + x] <= 0.0f)
            {
                out = figure;
                continue;
            }
            float cover = 0.0f;
            for (const auto& [offset, weight] : kernel)
            {
                const int sx = x + offset.x, sy = y + offset.y;
                if (sx < 0 || sy < 0 || sx >= m_Size || sy >= m_Size) continue;
                cover = std::max(cover, Pixel(sx, sy).w * weight);
            }
            // The rim fills only what the figure leaves open: a figure alpha of 0.25 with full
            // cover takes 0.75 of the rim and ends up opaque.
            out = figure + glm::vec4(color * cover, cover) * (1.0f - figure.w);
        }
    m_Pixels = std::move(result);
}

std::string Canvas::EncodePng() const
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(m_Pixels.size() * 4);
    for (const glm::vec4& p : m_Pixels)
    {
        // Fully transparent pixels carry no colour, so stray float dust cannot change the file.
        const float a = p.w < 0.5f / 255.0f ? 0.0f : p.w;
        // Undoes the premultiplication, with zero alpha kept out of the division.
        const glm::vec3 straight = a > 0.0f ? glm::vec3(p) / a : glm::vec3(0.0f);
        bytes.insert(bytes.end(), {Byte(straight.x), Byte(straight.y), Byte(straight.z), Byte(a)});
    }
    return EncodeRgbaPng(bytes, m_Size, m_Size, "an icon");
}

} // namespace contentgen
