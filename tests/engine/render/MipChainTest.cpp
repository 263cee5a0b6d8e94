#include "engine/render/MipChain.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace
{
std::vector<std::uint8_t> Image(int width, int height)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height) * 4u);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<std::uint8_t>(i * 37u % 251u);
    return rgba;
}
} // namespace

// GL samples a mipmapped texture only when every level down to 1 x 1 is there, each of the size
// GL expects; a missing or misshapen level leaves the texture incomplete (it samples black).
TEST(MipChainTest, LevelsHalveDownToOnePixelWithSidesRoundedDown)
{
    struct Case
    {
        int Width, Height;
        std::vector<std::pair<int, int>> Sizes;
    };
    const Case cases[] = {
        {1, 1, {}},
        {2, 2, {{1, 1}}},
        {1024,
         128,
         {{512, 64}, {256, 32}, {128, 16}, {64, 8}, {32, 4}, {16, 2}, {8, 1}, {4, 1}, {2, 1}, {1, 1}}},
        {5, 3, {{2, 1}, {1, 1}}},
        {1, 4, {{1, 2}, {1, 1}}},
    };
    for (const Case& c : cases)
    {
        const std::vector<std::uint8_t> source = Image(c.Width, c.Height);
        const MipChain chain(c.Width, c.Height, source.data());
        ASSERT_EQ(chain.Levels().size(), c.Sizes.size()) << c.Width << "x" << c.Height;
        for (std::size_t i = 0; i < c.Sizes.size(); ++i)
        {
            const MipChain::Level& level = chain.Levels()[i];
            EXPECT_EQ(std::make_pair(level.Width, level.Height), c.Sizes[i]) << c.Width << "x" << c.Height;
            EXPECT_EQ(level.Pixels.size(), static_cast<std::size_t>(level.Width * level.Height) * 4u);
        }
    }
}

TEST(MipChainTest, EachPixelIsTheRoundedMeanOfTheFourAboveItPerChannel)
{
    // 4 x 2 RGBA: the left square averages to an exact value, the right one to a half that
    // rounds up; alpha is averaged like the colours (a soft edge stays soft further away).
    const std::vector<std::uint8_t> source = {
        0,   10, 255, 0,   4,  20, 255, 255, 1, 0, 0, 0, 2, 0, 0, 0, //
        100, 30, 255, 255, 96, 40, 255, 255, 2, 0, 0, 0, 1, 0, 0, 0, //
    };
    const MipChain chain(4, 2, source.data());
    ASSERT_EQ(chain.Levels().size(), 2u);
    const std::vector<std::uint8_t> expected = {50, 25, 255, 191, 2, 0, 0, 0};
    EXPECT_EQ(chain.Levels()[0].Pixels, expected);
    // The last level is the mean of the level above it.
    const std::vector<std::uint8_t> last = {26, 13, 128, 96};
    EXPECT_EQ(chain.Levels()[1].Pixels, last);
}
