// Checks the built-in models, clips, animator controllers and shop icons that tools/contentgen
// writes into content/: that the committed files are what the generator makes today, that they
// are sound glTF, that the motion does what the game relies on (footsteps, the kick's contact,
// root motion, states that name real clips), and that every shop item shows its picture.
#include "GltfFile.h"
#include "Harness.h"
#include "economy/BallData.h"
#include "economy/SkinData.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/ui/Sprite.h"
#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <set>
#include <stb_image.h>
#include <tuple>

namespace fs = std::filesystem;

namespace
{
// The committed content. The tests only read it, and the generator is told to write to a scratch
// folder instead.
const fs::path Content = fs::path(GOALRUSH_SOURCE_DIR) / "content";
// Folders that belong to the generator alone. A file placed in one of them by hand fails the
// comparison below.
const char* const GeneratedFolders[] = {"Models",   "Animations", "Animators",
                                        "UI/Icons", "Scenery",    "Textures"};

/// The humanoid bones and their parents, as every character model and clip lays them out.
const std::array<std::pair<const char*, const char*>, 19> Skeleton = {{
    {"Hips", nullptr},
    {"Spine", "Hips"},
    {"Chest", "Spine"},
    {"Neck", "Chest"},
    {"Head", "Neck"},
    {"LeftUpperLeg", "Hips"},
    {"LeftLowerLeg", "LeftUpperLeg"},
    {"LeftFoot", "LeftLowerLeg"},
    {"LeftToes", "LeftFoot"},
    {"RightUpperLeg", "Hips"},
    {"RightLowerLeg", "RightUpperLeg"},
    {"RightFoot", "RightLowerLeg"},
    {"RightToes", "RightFoot"},
    {"LeftUpperArm", "Chest"},
    {"LeftLowerArm", "LeftUpperArm"},
    {"LeftHand", "LeftLowerArm"},
    {"RightUpperArm", "Chest"},
    {"RightLowerArm", "RightUpperArm"},
    {"RightHand", "RightLowerArm"},
}};

// Looks at the folder itself and not at its subfolders. A missing folder gives an empty list,
// which is why callers check for a minimum count. The extension includes its dot.
std::vector<fs::path> FilesIn(const fs::path& folder, const std::string& extension)
{
    std::vector<fs::path> files;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().extension() == extension)
                files.push_back(entry.path());
    // Directory iteration has no fixed order; sorting gives the same order of checks and messages
    // on every machine.
    std::sort(files.begin(), files.end());
    return files;
}

// Tells a character from a ball by a flag on the first root node of the first scene, not by the
// file's name. A root without extras, or without the flag, is not a character.
bool IsCharacterModel(const GltfFile& file)
{
    const nlohmann::json& root = file.Json["nodes"][file.Json["scenes"][0]["nodes"][0].get<int>()];
    return root.value("extras", nlohmann::json::object()).value("humanoid", false);
}

std::vector<fs::path> CharacterModels()
{
    std::vector<fs::path> found;
    for (const fs::path& file : FilesIn(Content / "Models", ".gltf"))
        if (IsCharacterModel(GltfFile(file))) found.push_back(file);
    return found;
}

/// Bone rest translations of one character model, by bone index of `Skeleton`.
std::array<glm::vec3, 19> RestPose(const GltfFile& model)
{
    std::array<glm::vec3, 19> rest{};
    // Filled in the order of Skeleton, so index 0 is the hips and the same index means the same
    // bone here, in Pose and in BoneIndex.
    for (std::size_t i = 0; i < Skeleton.size(); ++i)
        rest[i] = model.Translation(model.NodeIndex(Skeleton[i].first));
    return rest;
}

std::size_t BoneIndex(const std::string& name)
{
    for (std::size_t i = 0; i < Skeleton.size(); ++i)
        if (name == Skeleton[i].first) return i;
    // An unknown name is a mistake in the test itself. Throwing ends the test at once, where a
    // made-up index would compare the wrong bone.
    throw std::invalid_argument(name);
}

/// Bone transforms in the character's frame (root motion left out) for a clip on a skeleton: the
/// clip's hips translation applies as an offset from the clip's reference hips, scaled by this
/// skeleton's hips height, as the animator retargets it.
std::array<glm::mat4, 19> Pose(const ClipSampler& clip, const std::array<glm::vec3, 19>& rest,
                               const glm::vec3& referenceHips, float time)
{
    std::array<glm::mat4, 19> world{};
    // Ratio of this skeleton's hips height to the clip's. With hips at 0.9 on the model and 1.0 in
    // the clip the scale is 0.9, so a dip of 0.1 in the clip lowers this character by 0.09. The
    // clip's hips height must not be zero.
    const float scale = rest[0].y / referenceHips.y;
    // Relies on Skeleton listing every parent before its children: by the time a bone is reached,
    // the world transform of its parent has been worked out.
    for (std::size_t i = 0; i < Skeleton.size(); ++i)
    {
        glm::vec3 translation = rest[i];
        glm::mat4 parent(1.0f);
        // Only the hips take a translation from the clip. Every other bone keeps its rest offset,
        // so the proportions of the model are preserved.
        if (i == 0)
            translation += (clip.Translation("Hips", time, referenceHips) - referenceHips) * scale;
        else
            parent = world[BoneIndex(Skeleton[i].second)];
        // Offset from the parent first, then the bone's own rotation about its joint. No scale is
        // involved, which holds because the bones of the character models are checked to have
        // none.
        world[i] = parent * glm::translate(glm::mat4(1.0f), translation) *
                   glm::mat4_cast(clip.Rotation(Skeleton[i].first, time));
    }
    return world;
}

// The fourth column of a column-major transform is its translation.
glm::vec3 Position(const glm::mat4& m)
{
    return glm::vec3(m[3]);
}

// Keeps a clip together with the sampler and the hips position that Pose needs. It is meant for
// humanoid clips, since it looks up the Hips node without checking that there is one.
struct LoadedClip
{
    explicit LoadedClip(const std::string& name)
        : File(Content / "Animations" / (name + ".gltf")), Sampler(File),
          ReferenceHips(File.Translation(File.NodeIndex("Hips")))
    {
    }
    // Must stay the first member. Members are initialised in the order of declaration, and the
    // next two are built from this one.
    GltfFile File;
    ClipSampler Sampler;
    glm::vec3 ReferenceHips;
};

// The generator is expected in the same build folder as the game binary.
std::string ContentgenBinary()
{
    return (fs::path(GameBinary()).parent_path() / "contentgen").string();
}
} // namespace

// Runs the generator into a scratch folder and compares both ways: each generated file must be
// committed with the same bytes, and each committed file must still be generated. A change to the
// generator therefore has to be committed together with its output.
TEST(ContentgenTest, CommittedContentIsWhatTheGeneratorWritesToday)
{
    ASSERT_TRUE(fs::exists(ContentgenBinary()))
        << "build the contentgen target first: " << ContentgenBinary();
    const fs::path scratch = ScratchFolder("contentgen");
    const fs::path out = scratch / "content";
    const std::string command = "'" + ContentgenBinary() + "' --out '" + out.string() + "' >/dev/null";
    // Without a clean exit the output may be incomplete, and comparing it would give misleading
    // failures.
    ASSERT_EQ(std::system(command.c_str()), 0);

    std::size_t compared = 0;
    for (const char* folder : GeneratedFolders)
    {
        std::set<std::string> generated;
        for (const auto& entry : fs::directory_iterator(out / folder))
        {
            const std::string name = entry.path().filename().string();
            generated.insert(name);
            const fs::path committed = Content / folder / name;
            ASSERT_TRUE(fs::exists(committed)) << committed << " is missing: run contentgen --out content";
            // Comparing inside EXPECT_TRUE keeps a failure to one line; EXPECT_EQ would print the
            // contents of both files.
            EXPECT_TRUE(ReadFile(committed) == ReadFile(entry.path()))
                << committed << " differs from the generator's output: run contentgen --out content";
            ++compared;
        }
        // A file the generator no longer writes (a renamed clip) would linger unnoticed.
        for (const auto& entry : fs::directory_iterator(Content / folder))
            EXPECT_TRUE(generated.count(entry.path().filename().string()))
                << entry.path() << " is not written by contentgen any more";
    }
    // Guards against a generator that exits cleanly but writes next to nothing.
    EXPECT_GT(compared, 70u);
}

// Follows each item from its data to its sprite and on to the texture file, then decodes the
// picture. Skins and balls are handled alike through their common base.
TEST(ContentgenTest, EveryShopItemShowsItsOwnIconAsAWholeSquarePng)
{
    engine::AssetDatabase assets(Content);
    std::vector<const BaseSkinData*> items;
    for (const SkinData* skin : assets.LoadAll<SkinData>("Skins"))
        items.push_back(skin);
    for (const BallData* ball : assets.LoadAll<BallData>("Balls"))
        items.push_back(ball);
    ASSERT_GE(items.size(), 16u);

    // Holds the complete bytes of each picture. Equal files collapse into one entry, so a total
    // below the number of items reveals a shared picture.
    std::set<std::string> pictures;
    for (const BaseSkinData* item : items)
    {
        SCOPED_TRACE(item->Name());
        const engine::Sprite* icon = item->Icon();
        ASSERT_NE(icon, nullptr) << "no m_Icon";
        EXPECT_EQ(icon->Path(), "UI/Icons/" + item->Name()) << "the icon of another item";
        // The sprite is data only: nothing checks its texture until the shop first draws it.
        const fs::path texture = Content / icon->TexturePath();
        ASSERT_TRUE(fs::is_regular_file(texture)) << texture;
        const std::string bytes = ReadFile(texture);
        // The extension proves nothing, so the first eight bytes are compared with the PNG
        // signature.
        EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        int width = 0, height = 0, channels = 0;
        // Reads the header only, and reports the channels that the file really has. The check for
        // 4 matters because the load below asks for four channels and would supply an opaque alpha
        // to a picture that had none.
        ASSERT_TRUE(stbi_info(texture.c_str(), &width, &height, &channels)) << stbi_failure_reason();
        EXPECT_EQ(width, 256);
        EXPECT_EQ(height, 256);
        EXPECT_EQ(channels, 4) << "an icon needs its alpha to sit on the shop's cards";
        EXPECT_EQ(icon->PixelRect(), glm::vec4(0.0f, 0.0f, 256.0f, 256.0f));

        // Transparent around the picture, solid in the middle.
        stbi_uc* pixels = stbi_load(texture.c_str(), &width, &height, &channels, 4);
        ASSERT_NE(pixels, nullptr);
        // Pixels are stored row by row from the top left, four bytes each, with alpha last. For x
        // = 255 and y = 0 in a 256-wide picture that is byte 1023.
        auto alpha = [&](int x, int y) { return pixels[(y * width + x) * 4 + 3]; };
        EXPECT_EQ(alpha(0, 0), 0);
        EXPECT_EQ(alpha(width - 1, 0), 0);
        EXPECT_EQ(alpha(width / 2, 0), 0);
        EXPECT_EQ(alpha(width / 2, height / 2), 255);
        // The checks between the load and this line are all non-fatal, so a failing one cannot
        // leave early and leak the pixels.
        stbi_image_free(pixels);
        pictures.insert(bytes);
    }
    EXPECT_EQ(pictures.size(), items.size()) << "two shop items share a picture";
}

// Checks each model's bones against the shared hierarchy and gathers its measurements on the way.
// The two sets at the end then show whether every model is distinct.
TEST(ContentgenTest, CharacterModelsCarryTheSharedSkeletonInTheirOwnProportions)
{
    const std::vector<fs::path> models = CharacterModels();
    ASSERT_GE(models.size(), 8u);
    EXPECT_TRUE(fs::exists(Content / "Models" / "Vantor.gltf"));

    // Exact float values serve as keys, so a model is a duplicate only if all its bone offsets, or
    // all three colour values, are identical to another's.
    std::set<std::vector<float>> builds;
    std::set<std::vector<float>> kits;
    for (const fs::path& path : models)
    {
        SCOPED_TRACE(path.filename().string());
        const GltfFile model(path);
        const int root = model.Json["scenes"][0]["nodes"][0];
        EXPECT_EQ(model.Json["nodes"][root]["name"], path.stem().string());
        // The hips hang directly below the scene's root node, which has the name of the file.
        EXPECT_EQ(model.ParentOf(model.NodeIndex("Hips")), root);
        std::vector<float> build;
        for (const auto& [bone, parent] : Skeleton)
        {
            const int node = model.NodeIndex(bone);
            // A missing node is reported as a negative index, so this has to stop the test before
            // the index is used on the node list.
            ASSERT_GE(node, 0) << bone;
            if (parent)
            {
                EXPECT_EQ(model.ParentOf(node), model.NodeIndex(parent)) << bone;
            }
            const nlohmann::json& n = model.Json["nodes"][node];
            // A scaled bone would stretch everything below it, and Pose composes only translations
            // and rotations.
            EXPECT_FALSE(n.contains("scale")) << bone;
            EXPECT_FALSE(n.contains("mesh")) << bone << ": parts hang on child nodes";
            const int mesh = model.NodeIndex(std::string(bone) + "_Mesh");
            ASSERT_GE(mesh, 0) << bone;
            EXPECT_EQ(model.ParentOf(mesh), node);
            const glm::vec3 t = model.Translation(node);
            // Three numbers for each of the 19 bones, 57 in all, make up the build of one model.
            build.insert(build.end(), {t.x, t.y, t.z});
        }
        builds.insert(build);
        // The shirt colour: the first vertex colour of the chest.
        const nlohmann::json& chest =
            model.Json["meshes"][model.Json["nodes"][model.NodeIndex("Chest_Mesh")]["mesh"].get<int>()];
        const std::vector<float> colors = model.Floats(chest["primitives"][0]["attributes"]["COLOR_0"]);
        // Colours come as a flat list, so the first three values are the colour of the first
        // vertex.
        kits.insert({colors[0], colors[1], colors[2]});
    }
    EXPECT_EQ(builds.size(), models.size()) << "two skins share the same skeleton";
    EXPECT_EQ(kits.size(), models.size()) << "two skins share the same shirt colour";
}

// Whatever in the Models folder is not a character is taken to be a ball and held to these rules,
// so another kind of prop placed there would fail.
TEST(ContentgenTest, BallsAreRoundLowPolyAndColouredInPanels)
{
    std::size_t balls = 0;
    for (const fs::path& path : FilesIn(Content / "Models", ".gltf"))
    {
        const GltfFile model(path);
        if (IsCharacterModel(model)) continue;
        SCOPED_TRACE(path.filename().string());
        ++balls;
        const int root = model.Json["scenes"][0]["nodes"][0];
        EXPECT_EQ(model.Json["nodes"][root]["name"], path.stem().string());
        ASSERT_EQ(model.Json["meshes"].size(), 1u);
        const nlohmann::json& attributes = model.Json["meshes"][0]["primitives"][0]["attributes"];
        const std::vector<float> positions = model.Floats(attributes["POSITION"]);
        const std::vector<float> colors = model.Floats(attributes["COLOR_0"]);
        // Three floats make a vertex, so the limit is 2000 vertices.
        EXPECT_LE(positions.size() / 3, 2000u);
        // Every vertex must lie 0.11 from the origin, give or take 0.001, which shows both that
        // the ball is round and that it is centred on its node.
        for (std::size_t i = 0; i < positions.size(); i += 3)
            EXPECT_NEAR(glm::length(glm::vec3(positions[i], positions[i + 1], positions[i + 2])), 0.11f,
                        1e-3f);
        std::set<std::vector<float>> panelColors;
        for (std::size_t i = 0; i < colors.size(); i += 3)
            panelColors.insert({colors[i], colors[i + 1], colors[i + 2]});
        // One colour throughout would hide the spin of a rolling ball.
        EXPECT_GE(panelColors.size(), 2u);
    }
    EXPECT_GE(balls, 8u);
    EXPECT_TRUE(fs::exists(Content / "Models" / "Ball_B0011.gltf"));
}

TEST(ContentgenTest, EveryTriangleIsWoundTheWayOurRendererTreatsAsFront)
{
    // Left-handed world stored as is: counter-clockwise from outside means the plain cross
    // product of the edges points against the outward normal.
    std::vector<fs::path> models = FilesIn(Content / "Models", ".gltf");
    // Scenery is included because it goes through the same winding rule as the characters and
    // balls.
    for (const fs::path& path : FilesIn(Content / "Scenery", ".gltf"))
        models.push_back(path);
    for (const fs::path& path : models)
    {
        const GltfFile model(path);
        for (const auto& mesh : model.Json["meshes"])
            for (const auto& primitive : mesh["primitives"])
            {
                const std::vector<float> p = model.Floats(primitive["attributes"]["POSITION"]);
                const std::vector<float> n = model.Floats(primitive["attributes"]["NORMAL"]);
                const std::vector<std::uint16_t> index = model.Indices(primitive["indices"]);
                // Reads the i-th vector out of a flat list of floats, for positions and normals
                // alike.
                auto at = [&](const std::vector<float>& v, std::size_t i)
                { return glm::vec3(v[i * 3], v[i * 3 + 1], v[i * 3 + 2]); };
                std::size_t wrong = 0;
                for (std::size_t t = 0; t + 2 < index.size(); t += 3)
                {
                    const glm::vec3 a = at(p, index[t]), b = at(p, index[t + 1]), c = at(p, index[t + 2]);
                    // Take a = (0, 0, 0), b = (1, 0, 0) and c = (0, 1, 0). The cross product is
                    // (0, 0, 1), so the triangle is right only if its normal has a negative z. A
                    // triangle without area gives 0 and counts as wrong too. The normal of the
                    // first corner stands for the whole triangle.
                    if (glm::dot(glm::cross(b - a, c - a), at(n, index[t])) >= 0.0f) ++wrong;
                }
                EXPECT_EQ(wrong, 0u) << path.filename() << " " << mesh["name"];
            }
    }
}

// Applies to gestures and humanoid clips up to the point where a clip without hips is skipped; the
// checks on root, channels and loops after it are for humanoid clips alone.
TEST(ContentgenTest, ClipFilesHoldOneAnimationOnTheReferenceSkeletonAndNoMeshes)
{
    const std::vector<fs::path> clips = FilesIn(Content / "Animations", ".gltf");
    ASSERT_GE(clips.size(), 20u);
    for (const fs::path& path : clips)
    {
        SCOPED_TRACE(path.filename().string());
        const GltfFile file(path);
        EXPECT_FALSE(file.Json.contains("meshes"));
        ASSERT_EQ(file.Json["animations"].size(), 1u);
        const ClipSampler clip(file);
        // The animation carries the name of its file, so a renamed file needs a new animation name
        // too.
        EXPECT_EQ(clip.Name, path.stem().string());
        ASSERT_TRUE(clip.Extras.contains("loop"));
        ASSERT_TRUE(clip.Extras.contains("events"));
        for (const auto& event : clip.Extras["events"])
        {
            // An event outside the clip's length could never be reached by playing it.
            EXPECT_GE(event["time"].get<float>(), 0.0f);
            EXPECT_LE(event["time"].get<float>(), clip.Length);
        }
        if (file.NodeIndex("Hips") < 0) continue; // a UI gesture, not a humanoid clip
        EXPECT_EQ(file.ParentOf(file.NodeIndex("Hips")), file.NodeIndex("Root"));
        for (const auto& channel : file.Json["animations"][0]["channels"])
        {
            const std::string node = file.Json["nodes"][channel["target"]["node"].get<int>()]["name"];
            const std::string path = channel["target"]["path"];
            // Only the hips and the root may move; all other bones may only turn. A translation on
            // any other bone would force the reference proportions on every skin.
            EXPECT_TRUE(path == "rotation" || node == "Hips" || node == "Root") << node << " " << path;
        }
        // A loop must close on itself, or it hitches at every wrap.
        if (clip.Extras["loop"].get<bool>())
            for (const auto& [bone, parent] : Skeleton)
            {
                // Rotations are stored as four floats for each key, so the first four are the
                // first key and the last four the closing one. Absolute values are compared
                // because a quaternion and its negative are the same rotation: (0, 0, 0, 1) and
                // (0, 0, 0, -1) must match.
                const std::vector<float>& v = clip.Values(bone, "rotation");
                for (std::size_t i = 0; i < 4; ++i)
                    EXPECT_NEAR(std::abs(v[i]), std::abs(v[v.size() - 4 + i]), 2e-3f) << bone;
            }
    }
}

TEST(ContentgenTest, RootMotionCarriesTheCharacterWhereTheGameExpects)
{
    // A box in which the root must end, with x to the side, y up and z forward. For Slide the end
    // must lie 3.6 to 4.4 ahead, at most 0.1 to either side and within 0.01 of the starting
    // height.
    struct Case
    {
        const char* Clip;
        glm::vec3 Min;
        glm::vec3 Max;
    };
    const Case cases[] = {
        {"Kick", {-0.45f, -0.01f, 1.2f}, {0.1f, 0.01f, 1.8f}}, // up to a ball 1.5 m ahead, then away left
        {"Fall", {-0.1f, -0.01f, 0.6f}, {0.1f, 0.01f, 2.0f}},  // stumbling on from a 3 m/s run
        {"Slide", {-0.1f, -0.01f, 3.6f}, {0.1f, 0.01f, 4.4f}}, // the tackle reaches about 4 m
        {"KeeperDiveRight", {1.8f, -0.01f, -0.1f}, {2.4f, 0.01f, 0.4f}},
        {"KeeperDiveLeft", {-2.4f, -0.01f, -0.1f}, {-1.8f, 0.01f, 0.4f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Clip);
        const LoadedClip clip(c.Clip);
        ASSERT_TRUE(clip.Sampler.Has("Root", "translation"));
        const glm::vec3 start = clip.Sampler.Translation("Root", 0.0f, glm::vec3(0.0f));
        const glm::vec3 end = clip.Sampler.Translation("Root", clip.Sampler.Length, glm::vec3(0.0f));
        // An exact zero is required, because a root that starts elsewhere would make the character
        // jump when the clip begins.
        EXPECT_EQ(start, glm::vec3(0.0f));
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_GE(end[axis], c.Min[axis]) << "axis " << axis;
            EXPECT_LE(end[axis], c.Max[axis]) << "axis " << axis;
        }
    }
    // The locomotion clips stay where the character body puts them.
    for (const char* name : {"Run", "StrafeLeft", "StrafeRight", "Idle_1", "KeeperIdle", "Win", "Lose"})
        EXPECT_FALSE(LoadedClip(name).Sampler.Has("Root", "translation")) << name;
}

// Replays the clip on each character at the physics rate, applies the footstep rule to the foot
// heights, and checks the number, order and height of the steps that come out. Legs of different
// length give different heights, hence the run over every model.
TEST(ContentgenTest, RunFootfallsGiveOneFootstepPerStepOnEverySkin)
{
    // The footstep rule of CharacterFootEffects at its default threshold: a foot plays once it
    // has been seen going down more than 7 physics steps since the last footstep, feet alternate.
    constexpr float PhysicsStep = 0.02f;
    constexpr int Threshold = 7;
    const LoadedClip run("Run");
    const float cycle = run.Sampler.Length;
    ASSERT_GT(cycle, 0.5f);
    ASSERT_LT(cycle, 0.8f) << "1.25 to 2 strides a second at 3 m/s";
    const std::size_t feet[2] = {BoneIndex("LeftFoot"), BoneIndex("RightFoot")};

    // The clip can be at any point when counting starts, and the physics steps then fall on
    // different moments of the stride. Four phases sample that.
    for (const fs::path& path : CharacterModels())
        for (const float startPhase : {0.0f, 0.13f, 0.37f, 0.71f})
        {
            SCOPED_TRACE(path.stem().string() + " from phase " + std::to_string(startPhase));
            const auto rest = RestPose(GltfFile(path));
            // The height of one foot at any time, wrapped into the cycle so that the clip repeats.
            // Each call works out the whole pose anew.
            auto height = [&](int foot, float t) {
                return Position(Pose(run.Sampler, rest, run.ReferenceHips, std::fmod(t, cycle))[feet[foot]])
                    .y;
            };
            float last[2] = {height(0, startPhase * cycle), height(1, startPhase * cycle)};
            // Descending steps of each foot since the last footstep. Unlike the streak counted in
            // descending, this is not reset when the foot rises, only when a footstep sounds.
            int down[2] = {0, 0};
            int lastFoot = -1;
            int descending[2] = {0, 0};
            // The large start value means that no descent has been measured yet. A descent is left
            // out if it was already under way at the first step, since its true length is unknown:
            // one of 5 steps that began at step 1 ends at step 6, and 6 > 5 + 1 is false.
            int shortestDescent = 1000;
            std::vector<int> steps;
            float worstLift = 0.0f;
            // The lowest height of each foot over one cycle, from 100 samples. It serves as the
            // ground level from which the lift at a footstep is measured.
            float lowest[2] = {1e9f, 1e9f};
            for (int i = 0; i < 100; ++i)
                for (int foot = 0; foot < 2; ++foot)
                    lowest[foot] = std::min(lowest[foot], height(foot, cycle * i / 100.0f));
            // Eight cycles in physics steps, about 240 for a cycle of 0.6 s.
            const int count = static_cast<int>(8 * cycle / PhysicsStep);
            for (int s = 1; s <= count; ++s)
            {
                const float t = startPhase * cycle + s * PhysicsStep;
                for (int foot = 0; foot < 2; ++foot)
                {
                    const float y = height(foot, t);
                    if (y < last[foot])
                    {
                        ++descending[foot];
                        // The counter goes up only after this test, so with a threshold of 7 the
                        // foot sounds on its ninth descending step: eight earlier ones have
                        // brought the counter to 8. Requiring the other foot to have sounded last
                        // stops one foot from playing twice in a row.
                        if (down[foot] > Threshold && lastFoot != foot)
                        {
                            steps.push_back(foot);
                            worstLift = std::max(worstLift, y - lowest[foot]);
                            lastFoot = foot;
                            // Both counters start afresh, so small descents from before this
                            // footstep cannot help the other foot to sound early.
                            down[0] = down[1] = 0;
                        }
                        else
                            ++down[foot];
                    }
                    else
                    {
                        // Descents that bring the foot to the ground, not jitter on the stance.
                        if (descending[foot] > 2 && s > descending[foot] + 1)
                            shortestDescent = std::min(shortestDescent, descending[foot]);
                        descending[foot] = 0;
                    }
                    last[foot] = y;
                }
            }
            // Nine is exactly the number of descending steps the rule needs before it sounds, so a
            // shorter descent might pass in silence.
            EXPECT_GE(shortestDescent, 9) << "each foot must come down for at least 9 physics steps";
            // The ninth descending step comes a few steps before touch-down; it must not be the peak.
            EXPECT_LT(worstLift, 0.1f) << "a footstep sounds while the foot is still high in the air";
            // Eight strides: sixteen steps, give or take the first one.
            EXPECT_GE(steps.size(), 15u);
            EXPECT_LE(steps.size(), 16u);
            for (std::size_t i = 1; i < steps.size(); ++i)
                EXPECT_NE(steps[i], steps[i - 1]);
        }
}

TEST(ContentgenTest, RunSwingsEachArmAgainstItsLeg)
{
    const LoadedClip run("Run");
    const auto rest = RestPose(GltfFile(Content / "Models" / "Vantor.gltf"));
    // Each hand is paired with the foot of its own side, and the two should move in opposite
    // directions.
    for (const auto& [hand, foot] : {std::pair{"LeftHand", "LeftFoot"}, std::pair{"RightHand", "RightFoot"}})
    {
        // Correlation of the hand's and the same side foot's forward positions over a cycle.
        std::vector<float> h, f;
        for (int i = 0; i < 40; ++i)
        {
            // Samples run from 0 to 39 fortieths of the cycle. The end is left out because it
            // repeats the start and would count that pose twice.
            const auto pose = Pose(run.Sampler, rest, run.ReferenceHips, run.Sampler.Length * i / 40.0f);
            h.push_back(Position(pose[BoneIndex(hand)]).z);
            f.push_back(Position(pose[BoneIndex(foot)]).z);
        }
        auto mean = [](const std::vector<float>& v)
        { return std::accumulate(v.begin(), v.end(), 0.0f) / v.size(); };
        const float mh = mean(h), mf = mean(f);
        // Plain sums, not averages: the number of samples would appear above and below the
        // fraction line and cancel out.
        float cov = 0, vh = 0, vf = 0;
        for (std::size_t i = 0; i < h.size(); ++i)
        {
            cov += (h[i] - mh) * (f[i] - mf);
            vh += (h[i] - mh) * (h[i] - mh);
            vf += (f[i] - mf) * (f[i] - mf);
        }
        // A correlation of -1 is perfect opposition and 0 no relation. A hand that never moves
        // makes the divisor zero and the result not a number, which fails the comparison as well.
        EXPECT_LT(cov / std::sqrt(vh * vf), -0.7f) << hand;
    }
}

TEST(ContentgenTest, KickWindsUpThenMeetsTheBallAtItsContactEvent)
{
    const LoadedClip kick("Kick");
    const nlohmann::json& events = kick.Sampler.Extras["events"];
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["function"], "ExecuteEvent");
    EXPECT_EQ(events[0]["string"], "OnAnimatorKickStart");
    EXPECT_EQ(events[1]["function"], "ExecuteEvent");
    EXPECT_EQ(events[1]["string"], "OnAnimatorKickComplete");
    EXPECT_FALSE(kick.Sampler.Extras["loop"].get<bool>());
    // Both times are in seconds from the start of the clip and are taken from its events, so the
    // checks below follow the contact if the clip is retimed.
    const float contact = events[0]["time"];
    const float complete = events[1]["time"];
    EXPECT_LT(contact, complete);
    EXPECT_GE(complete, kick.Sampler.Length - 0.1f) << "the closing event marks the end of the kick pose";

    const auto rest = RestPose(GltfFile(Content / "Models" / "Vantor.gltf"));
    const std::size_t foot = BoneIndex("RightFoot");
    // Pose leaves root motion out, so the root's translation is added back to find where the foot
    // is relative to the spot where the kick began.
    auto world = [&](float t)
    {
        const auto pose = Pose(kick.Sampler, rest, kick.ReferenceHips, t);
        return Position(pose[foot]) + kick.Sampler.Translation("Root", t, glm::vec3(0.0f));
    };
    auto hips = [&](float t)
    {
        return Position(Pose(kick.Sampler, rest, kick.ReferenceHips, t)[0]) +
               kick.Sampler.Translation("Root", t, glm::vec3(0.0f));
    };

    // Wind-up: in the 0.3 s before contact the kicking foot is drawn back behind the hips.
    float mostBehind = 1.0f;
    // Negative values mean that the foot is behind the hips. The search begins at 1.0, well in
    // front, so that the first sample replaces it.
    for (float t = contact - 0.3f; t < contact; t += 0.01f)
        mostBehind = std::min(mostBehind, world(t).z - hips(t).z);
    EXPECT_LT(mostBehind, -0.15f);
    // At contact: at the ball, which waits 1.5 m ahead of where the kick starts, low and moving fast.
    const glm::vec3 atContact = world(contact);
    EXPECT_NEAR(atContact.z, 1.5f, 0.25f);
    EXPECT_NEAR(atContact.x, 0.0f, 0.15f);
    EXPECT_LT(atContact.y, 0.3f);
    // A central difference: the distance covered from 0.02 s before contact to 0.02 s after it,
    // divided by 0.04 s. To exceed 3 m/s the foot must cover more than 0.12 m in that time.
    const float speed = glm::length(world(contact + 0.02f) - world(contact - 0.02f)) / 0.04f;
    EXPECT_GT(speed, 3.0f);
}

// These clips move a single Hand node instead of a skeleton. Their two events bracket the stretch
// that is drawn, so their order matters as much as their names.
TEST(ContentgenTest, TutorialGesturesLoopAndMarkTheDrawnPart)
{
    for (const char* name : {"TutorialHandSwipe", "TutorialHandStroke"})
    {
        SCOPED_TRACE(name);
        const GltfFile file(Content / "Animations" / (std::string(name) + ".gltf"));
        const ClipSampler clip(file);
        EXPECT_TRUE(clip.Extras["loop"].get<bool>());
        EXPECT_TRUE(clip.Has("Hand", "translation"));
        const nlohmann::json& events = clip.Extras["events"];
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0]["function"], "OnAnimationStart");
        EXPECT_EQ(events[1]["function"], "OnAnimationEnd");
        EXPECT_LT(events[0]["time"].get<float>(), events[1]["time"].get<float>());
        // Adds up short straight pieces of 0.02 s each, which measures the length of the path. The
        // distance between its ends would say little about a stroke that doubles back.
        float travelled = 0.0f;
        for (float t = events[0]["time"].get<float>(); t < events[1]["time"].get<float>(); t += 0.02f)
            travelled += glm::length(clip.Translation("Hand", t + 0.02f, glm::vec3(0.0f)) -
                                     clip.Translation("Hand", t, glm::vec3(0.0f)));
        EXPECT_GT(travelled, 300.0f) << "the hand travels while the trail draws";
        // The hand must be back exactly where it started, or it would jump each time the gesture
        // repeats.
        EXPECT_EQ(clip.Translation("Hand", 0.0f, glm::vec3(0.0f)),
                  clip.Translation("Hand", clip.Length, glm::vec3(0.0f)));
    }
}

namespace
{
/// What an animator controller must offer for one character.
struct ControllerCase
{
    // Also the name of the controller's file in the Animators folder, without the extension.
    const char* Name;
    /// Ability states reached from any state: AbilityIndex, AbilityIndexIntData (-1 = any), state.
    std::vector<std::tuple<int, int, std::string>> Abilities;
};
} // namespace

// Gathers the names of parameters and states first, then checks every reference in the file
// against them. The last part searches the transitions that start from any state for each ability
// listed in the table.
TEST(ContentgenTest, ControllersNameRealClipsAndReachEveryAbilityTheGameRaises)
{
    const ControllerCase cases[] = {
        {"Footballer", {{3, -1, "Fall"}, {2, 0, "Win"}, {2, 1, "Lose"}}},
        {"Defender", {{4, -1, "Slide"}}},
        // 1: he stands at or left of his start along world x, and dives back across to his left.
        {"Goalkeeper", {{1, 1, "DiveLeft"}, {1, 0, "DiveRight"}, {2, 0, "Win"}, {2, 1, "Lose"}}},
    };
    for (const ControllerCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        std::ifstream in(Content / "Animators" / (std::string(c.Name) + ".json"));
        ASSERT_TRUE(in);
        const nlohmann::json controller = nlohmann::json::parse(in);
        EXPECT_EQ(controller["type"], "AnimatorController");

        // Maps each parameter's name to its kind, which the check of condition modes needs further
        // down.
        std::map<std::string, std::string> parameters;
        for (const auto& p : controller["parameters"])
            parameters[p["name"]] = p["kind"];
        for (const char* name : {"Horizontal", "Vertical", "IsMoving", "IsKicking", "AbilityIndex",
                                 "AbilityIndexIntData", "IdleBlend"})
            EXPECT_TRUE(parameters.count(name)) << name;

        std::set<std::string> states;
        for (const auto& s : controller["states"])
            states.insert(s["name"]);
        EXPECT_TRUE(states.count(controller["defaultState"]));

        // A fatal assertion inside this lambda, or the next one, leaves only the lambda. The
        // remaining clips and transitions are still checked, and the test fails all the same.
        auto checkClip = [&](const nlohmann::json& clip)
        {
            const std::string asset = clip["asset"];
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for the prefix.
            ASSERT_EQ(asset.rfind("Animations/", 0), 0u) << asset;
            const fs::path file = Content / (asset + ".gltf");
            ASSERT_TRUE(fs::exists(file)) << asset;
            EXPECT_EQ(ClipSampler(GltfFile(file)).Name, fs::path(asset).filename().string());
        };
        auto checkTransition = [&](const nlohmann::json& t)
        {
            EXPECT_TRUE(states.count(t["to"])) << t["to"];
            for (const auto& condition : t["conditions"])
            {
                const std::string parameter = condition["parameter"];
                ASSERT_TRUE(parameters.count(parameter)) << parameter;
                const std::string mode = condition["mode"];
                const bool boolean = mode == "If" || mode == "IfNot";
                // Compares two truths: If and IfNot belong to Bool parameters, and every other
                // mode to the other kinds. A Bool tested with Equals fails, and so does a number
                // tested with If.
                EXPECT_EQ(boolean, parameters[parameter] == "Bool") << parameter << " " << mode;
            }
        };
        // At least one state must carry an IdleBehaviour with exactly four animations; it does not
        // matter which.
        bool idleBehaviour = false;
        for (const auto& s : controller["states"])
        {
            const nlohmann::json& motion = s["motion"];
            // A state plays either one clip or a blend of children, each with its own clip. Both
            // forms are optional here, so a state with neither passes.
            if (motion.contains("clip")) checkClip(motion["clip"]);
            for (const auto& child : motion.value("children", nlohmann::json::array()))
                checkClip(child["clip"]);
            for (const auto& t : s["transitions"])
                checkTransition(t);
            for (const auto& b : s.value("behaviours", nlohmann::json::array()))
                idleBehaviour = idleBehaviour || (b["type"] == "IdleBehaviour" && b["m_AnimationCount"] == 4);
        }
        EXPECT_TRUE(idleBehaviour);
        for (const auto& t : controller["anyStateTransitions"])
            checkTransition(t);

        // Each ability the characters write leads, from anywhere, to its state.
        for (const auto& [ability, data, state] : c.Abilities)
        {
            bool found = false;
            for (const auto& t : controller["anyStateTransitions"])
            {
                // The value -1 means that the transition has no such condition, just as in the
                // table. Slide is listed as (4, -1), so it is found only on a transition that
                // tests for ability 4 and leaves the data alone; an added test of the data would
                // make it miss.
                int index = -1, intData = -1;
                for (const auto& condition : t["conditions"])
                {
                    if (condition["parameter"] == "AbilityIndex" && condition["mode"] == "Equals")
                        index = condition["threshold"];
                    if (condition["parameter"] == "AbilityIndexIntData" && condition["mode"] == "Equals")
                        intData = condition["threshold"];
                }
                // All three must agree within one transition. The right ability on one and the
                // right state on another do not add up to a match.
                found = found || (index == ability && intData == data && t["to"] == state);
            }
            EXPECT_TRUE(found) << "ability " << ability << " data " << data << " -> " << state;
        }
    }
}

// Without a way back the defender would stay in the slide after his ability ends. Any transition
// from Slide to Locomotion counts if one of its conditions is that AbilityIndex equals 0, whatever
// other conditions it has.
TEST(ContentgenTest, SlidingDefenderReturnsToLocomotionWhenItsAbilityIsCleared)
{
    std::ifstream in(Content / "Animators" / "Defender.json");
    const nlohmann::json controller = nlohmann::json::parse(in);
    bool back = false;
    for (const auto& s : controller["states"])
        if (s["name"] == "Slide")
            for (const auto& t : s["transitions"])
                for (const auto& condition : t["conditions"])
                    back = back || (t["to"] == "Locomotion" && condition["parameter"] == "AbilityIndex" &&
                                    condition["mode"] == "Equals" && condition["threshold"] == 0);
    EXPECT_TRUE(back);
}

// Needs node and an installed npm package, which not every machine has. Where either is missing
// the test is reported as skipped, so a green run does not by itself mean that the files were
// validated.
TEST(ContentgenTest, EveryGltfFilePassesTheKhronosValidator)
{
    const fs::path validator = fs::path(GOALRUSH_SOURCE_DIR) / "tools" / "contentgen" / "validator";
    if (std::system("node --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "node is not installed";
    if (!fs::exists(validator / "node_modules" / "gltf-validator"))
        GTEST_SKIP() << "run npm ci in " << validator;
    const fs::path scratch = ScratchFolder("gltf-validator");
    // Both output streams go to the report file, errors included, because standard error is
    // redirected after standard output.
    const std::string command = "node '" + (validator / "validate.mjs").string() + "' '" + Content.string() +
                                "' >'" + (scratch / "report.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    // Any status other than 0 fails, and the report is then shown in the message, so there is no
    // need to look for it in the scratch folder.
    EXPECT_EQ(status, 0) << ReadFile(scratch / "report.txt");
}
