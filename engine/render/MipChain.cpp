/*
 * Builds the smaller versions of an RGBA image, each averaged from the one before, down to a
 * single pixel. The full-size image is read but not stored, so the first level is already halved.
 * A 5x3 image gives 2x1 and then 1x1.
 */
#include "engine/render/MipChain.h"
#include <algorithm>
#include <cstddef>

namespace engine
{

namespace
{
MipChain::Level Halve(int width, int height, const std::uint8_t* rgba)
{
    MipChain::Level level;
    level.Width = std::max(1, width / 2);
    level.Height = std::max(1, height / 2);
    level.Pixels.resize(static_cast<std::size_t>(level.Width) * static_cast<std::size_t>(level.Height) * 4u);
    const auto at = [&](int x, int y)
    {
        return rgba +
               (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                   4u;
    };
    std::uint8_t* out = level.Pixels.data();
    for (int y = 0; y < level.Height; ++y)
    {
        // An odd size drops its last row or column, as GL's own halving does; a side of one
        // pixel is averaged with itself.
        const int y0 = std::min(2 * y, height - 1);
        const int y1 = std::min(2 * y + 1, height - 1);
        for (int x = 0; x < level.Width; ++x)
        {
            const int x0 = std::min(2 * x, width - 1);
            const int x1 = std::min(2 * x + 1, width - 1);
            const std::uint8_t* a = at(x0, y0);
            const std::uint8_t* b = at(x1, y0);
            const std::uint8_t* c = at(x0, y1);
            const std::uint8_t* d = at(x1, y1);
            // Adding 2 before dividing by 4 rounds to nearest: 0, 0, 1 and 1 average to 1 rather
            // than 0.
            for (int channel = 0; channel < 4; ++channel)
                *out++ =
                    static_cast<std::uint8_t>((a[channel] + b[channel] + c[channel] + d[channel] + 2) / 4);
        }
    }
    return level;
}
} // namespace

MipChain::MipChain(int width, int height, const std::uint8_t* rgba)
{
    // Runs until both sides are one pixel, so a long thin image keeps halving its longer side; a
    // 1x1 image yields no levels.
    while (width > 1 || height > 1)
    {
        m_Levels.push_back(Halve(width, height, rgba));
        width = m_Levels.back().Width;
        height = m_Levels.back().Height;
        // The next pass reads the level just stored. The pointer is taken after push_back, so
        // growth of the list cannot leave it on an old buffer.
        rgba = m_Levels.back().Pixels.data();
    }
}

} // namespace engine
