/*
 * Builds the game's generated assets in memory as pairs of relative path and file bytes, then
 * writes such a list to disk under a content root. Building touches no output file itself, so a
 * caller can inspect the list before passing it to the writing step.
 */
#include "ContentWriter.h"
#include "AnimatorControllers.h"
#include "BallModel.h"
#include "CharacterModel.h"
#include "ClipDefinition.h"
#include "HandGesture.h"
#include "ShopIcons.h"
#include "Stadium.h"
#include <fstream>
#include <stdexcept>

namespace contentgen
{

// Character and ball styles share the Models and UI/Icons folders, so a name used by both would
// give two entries with one path, and the later would overwrite the earlier when written.
std::vector<GeneratedFile> GenerateContent()
{
    std::vector<GeneratedFile> files;
    for (const CharacterStyle& style : CharacterStyles())
        files.push_back({"Models/" + style.Name + ".gltf", BuildCharacterModel(style)});
    for (const BallStyle& style : BallStyles())
        files.push_back({"Models/" + style.Name + ".gltf", BuildBallModel(style)});
    for (const ClipDefinition& clip : HumanoidClips())
        files.push_back({"Animations/" + clip.Name + ".gltf", BuildClipFile(clip)});
    // The non-const reference lets the text be moved out of each element instead of copied.
    for (HandGesture& gesture : BuildHandGestures())
        files.push_back({"Animations/" + gesture.Name + ".gltf", std::move(gesture.Text)});
    for (ControllerFile& controller : BuildAnimatorControllers())
        files.push_back({"Animators/" + controller.Name + ".json", std::move(controller.Text)});
    // Adds two entries per icon, the image and its sprite description, under the same base name so
    // that they stay paired.
    auto icon = [&](const std::string& name, std::string png)
    {
        files.push_back({"UI/Icons/" + name + ".png", std::move(png)});
        files.push_back({"UI/Icons/" + name + ".json", IconSprite(name)});
    };
    for (const CharacterStyle& style : CharacterStyles())
        icon(style.Name, PaintSkinIcon(style));
    for (const BallStyle& style : BallStyles())
        icon(style.Name, PaintBallIcon(style));
    for (GeneratedFile& file : BuildStadium())
        files.push_back(std::move(file));
    return files;
}

// Stops at the first failure by throwing, which leaves files already written in place; an empty
// list returns 0.
std::size_t WriteContent(const std::filesystem::path& contentRoot, const std::vector<GeneratedFile>& files)
{
    for (const GeneratedFile& file : files)
    {
        // Paths must be relative, since joining an absolute one would discard the content root.
        const std::filesystem::path target = contentRoot / file.Path;
        // Opening a stream does not create missing folders; existing ones are left alone.
        std::filesystem::create_directories(target.parent_path());
        // Binary mode keeps PNG bytes from newline translation on Windows.
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(file.Text.data(), static_cast<std::streamsize>(file.Text.size()));
        if (!out) throw std::runtime_error("cannot write " + target.string());
    }
    return files.size();
}

} // namespace contentgen
