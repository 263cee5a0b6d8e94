// The game's sounds are made by tools/soundgen and committed: what is in content/Sounds is exactly
// what the generator writes today, every file of it, and every sound it writes is a clip some
// set or source of the game plays.
#include "Harness.h"
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace
{
const fs::path Content = fs::path(GOALRUSH_SOURCE_DIR) / "content";

std::string SoundgenBinary()
{
    return (fs::path(GameBinary()).parent_path() / "soundgen").string();
}

/// Whether some content file names the clip "Sounds/<name>".
bool Named(const std::string& name)
{
    const std::string reference = "\"Sounds/" + name + "\"";
    for (const auto& entry : fs::recursive_directory_iterator(Content))
        if (entry.is_regular_file() && entry.path().extension() == ".json" &&
            ReadFile(entry.path()).find(reference) != std::string::npos)
            return true;
    return false;
}
} // namespace

TEST(SoundgenTest, CommittedSoundsAreWhatTheGeneratorWritesTodayAndEachIsPlayed)
{
    ASSERT_TRUE(fs::exists(SoundgenBinary())) << "build the soundgen target first: " << SoundgenBinary();
    const fs::path out = ScratchFolder("soundgen") / "Sounds";
    const std::string command = "'" + SoundgenBinary() + "' '" + out.string() + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    std::set<std::string> generated;
    for (const auto& entry : fs::directory_iterator(out))
    {
        const std::string name = entry.path().filename().string();
        generated.insert(name);
        const fs::path committed = Content / "Sounds" / name;
        ASSERT_TRUE(fs::exists(committed)) << committed << " is missing: run soundgen content/Sounds";
        EXPECT_TRUE(ReadFile(committed) == ReadFile(entry.path()))
            << committed << " differs from the generator's output: run soundgen content/Sounds";
        EXPECT_TRUE(Named(entry.path().stem().string())) << name << " is made but nothing plays it";
    }
    for (const auto& entry : fs::directory_iterator(Content / "Sounds"))
        EXPECT_TRUE(generated.count(entry.path().filename().string()))
            << entry.path() << " is not written by soundgen any more";
    EXPECT_GE(generated.size(), 26u);
}
