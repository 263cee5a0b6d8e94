// Writes the game's sound effects as 16-bit mono WAV files. The output is committed under
// content/Sounds, so the game needs no generation step; run again after changing a recipe:
//     soundgen [output folder]      (default: content/Sounds of the source tree)
#include "Sounds.h"
#include "Synth.h"
#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
// Ties a file name, without its extension, to the recipe that fills it. Make is a plain function
// pointer, so the table can be constexpr and no sound is built until main calls it.
struct Output
{
    const char* Name;
    synth::Buffer (*Make)();
};

// These wrappers fix the variant argument, because Make takes none. File names count from one and
// variants from zero: Footstep_3 comes from Footstep(2).
synth::Buffer Footstep1()
{
    return sounds::Footstep(0);
}
synth::Buffer Footstep2()
{
    return sounds::Footstep(1);
}
synth::Buffer Footstep3()
{
    return sounds::Footstep(2);
}
synth::Buffer Coin1()
{
    return sounds::Coin(0);
}
synth::Buffer Coin2()
{
    return sounds::Coin(1);
}
synth::Buffer Coin3()
{
    return sounds::Coin(2);
}
synth::Buffer Kick1()
{
    return sounds::Kick(0);
}
synth::Buffer Kick2()
{
    return sounds::Kick(1);
}

// Files are written in this order. Names must be unique, or a later entry would replace an earlier
// one's file.
constexpr Output Outputs[] = {
    {"Whistle", &sounds::Whistle},
    {"Footstep_1", &Footstep1},
    {"Footstep_2", &Footstep2},
    {"Footstep_3", &Footstep3},
    {"Kick_1", &Kick1},
    {"Kick_2", &Kick2},
    {"Cheer", &sounds::Cheer},
    {"Groan", &sounds::Groan},
    {"Fall", &sounds::Fall},
    {"Post", &sounds::Post},
    {"CrowdLoop", &sounds::CrowdLoop},
    {"Swish", &sounds::Swish},
    {"Dive", &sounds::Dive},
    {"Coin_1", &Coin1},
    {"Coin_2", &Coin2},
    {"Coin_3", &Coin3},
    {"WinJingle", &sounds::WinJingle},
    {"LoseJingle", &sounds::LoseJingle},
    {"Purchase", &sounds::Purchase},
    {"Refused", &sounds::Refused},
    {"Reward", &sounds::Reward},
    {"Star", &sounds::Star},
    {"Click", &sounds::Click},
    {"Save", &sounds::Save},
    {"Net", &sounds::Net},
    {"Bounce", &sounds::Bounce},
};
} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1])
                 : std::filesystem::path(GOALRUSH_SOURCE_DIR) / "content" / "Sounds";
    // Taking an error_code keeps create_directories from throwing. Its value is not read: a folder
    // that could not be made shows up as a failed write below.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const Output& output : Outputs)
    {
        const std::string file = (folder / (std::string(output.Name) + ".wav")).string();
        // The buffer is a temporary that dies with this condition, so main holds one sound at a
        // time.
        if (!synth::WriteWav(file.c_str(), output.Make()))
        {
            std::fprintf(stderr, "soundgen: cannot write %s\n", file.c_str());
            // Stops at the first failure; files already written stay, and later entries are not
            // attempted.
            return 1;
        }
        std::printf("%s\n", file.c_str());
    }
    return 0;
}
