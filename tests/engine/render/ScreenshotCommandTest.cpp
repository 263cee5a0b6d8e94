#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <string>
#include <unistd.h>

namespace
{
std::string Binary()
{
    const char* bin = std::getenv("GOALRUSH_BIN");
    return bin ? bin : GOALRUSH_GAME_BINARY;
}
} // namespace

/// The command the tools and the lead use to look at the game without a display: the real scene
/// played headless to a moment, rendered offscreen with either GL dialect, saved as a PNG.
TEST(ScreenshotCommandTest, WritesAPortraitPngOfTheSceneWithGlAndGles)
{
    if (!std::filesystem::exists(Binary())) GTEST_SKIP() << "no game binary at " << Binary();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("goalrush-screenshot-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (const char* dialect : {"", " --gles"})
    {
        const std::filesystem::path file = dir / "shot.png";
        std::filesystem::remove(file);
        const std::string command = Binary() + " --content " GOALRUSH_SOURCE_DIR "/content --data " +
                                    (dir / "data").string() + " --screenshot " + file.string() + " --at 0.5" +
                                    dialect + " 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        int width = 0, height = 0, channels = 0;
        stbi_uc* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
        ASSERT_NE(pixels, nullptr) << dialect;
        EXPECT_EQ(width, 540);
        EXPECT_EQ(height, 960);
        // Not one flat colour: the scene and the menu were drawn.
        int differing = 0;
        for (int i = 1; i < width * height; i += 97)
            differing += std::memcmp(pixels + i * 4, pixels, 3) != 0;
        EXPECT_GT(differing, 100) << dialect;
        stbi_image_free(pixels);
    }
    std::filesystem::remove_all(dir);
}
