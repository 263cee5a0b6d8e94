#pragma once
#include <cstdint>
#include <vector>

namespace engine
{

/// The smaller copies of an RGBA image that a mipmapped texture samples from, each half the
/// size of the one above (rounded down, at least 1), to 1 x 1. Made on the CPU with a 2 x 2 box
/// filter: a software GL driver builds them by compiling and running a blit shader, which took
/// a tenth of a second at the first frame, while the shipped textures halve here in a few
/// milliseconds all together.
class MipChain
{
public:
    struct Level
    {
        int Width = 0;
        int Height = 0;
        /// Width x Height x 4 bytes, in the rows' order of the source.
        std::vector<std::uint8_t> Pixels;
    };

    /// Levels 1 and down of `width` x `height` pixels at `rgba`; none for a 1 x 1 image.
    MipChain(int width, int height, const std::uint8_t* rgba);

    const std::vector<Level>& Levels() const { return m_Levels; }

private:
    std::vector<Level> m_Levels;
};

} // namespace engine
