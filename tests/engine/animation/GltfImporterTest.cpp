/*
 * Writes small glTF files into a temporary content folder, loads them through AssetDatabase and
 * checks the templates, meshes, avatars and clips that come out. HumanoidModel builds a skin with
 * a mesh on its head, and RunClip builds a one-second run on a smaller skeleton. A test writes its
 * files first and opens the database afterwards, then inspects the assets or steps a World that
 * uses them. The fault tests damage one spot in the JSON of the same builders and expect a
 * ContentError with a given text. The last two tests load the project's own content folder
 * instead.
 */
#include "AnimationRig.h"
#include "GltfWriter.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/Avatar.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/reflect/ContentError.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace
{
/// An operation that takes only the cue names it knows, as the game's bus-event raiser does.
class TestCueListener : public Component
{
public:
    // Does nothing, because the tests need only the operation's name and its list of accepted
    // texts. No clip that is played here calls it.
    void Cue(std::string_view) {}
    // ClipFaultsNameTheFileAndThePlace passes 'Middle', which is not listed, and expects a message
    // that gives these names in this order. A change here must be made there too.
    static constexpr std::string_view Cues[] = {"Start", "End"};
    static void Reflect(TypeBuilder<TestCueListener>& t)
    {
        t.Operation<&TestCueListener::Cue>("TestCue", Cues);
    }
};
// Registration happens while static objects are set up, before the tests run, so TestCue is
// already known when a clip naming it is imported.
const Registrar<TestCueListener> CueRegistration("TestCueListener");

/// A humanoid skin the way the content generator writes one: root "<name>" with the humanoid
/// flag, the 19 bones below, and a box-ish part (a triangle here) on the head.
GltfWriter HumanoidModel(float hipsHeight)
{
    // Node indices follow the order of the AddNode calls: 0 is the root, 1 to 19 are the bones in
    // rig::Skeleton order and 20 is Head_Mesh. The fault cases address nodes by these numbers, so
    // a node added earlier would shift them.
    GltfWriter model;
    const int root = model.AddNode("Vantor");
    model.Node(root)["extras"] = {{"humanoid", true}};
    // Maps a bone to its node index and is filled as the loop runs. rig::Skeleton must therefore
    // list a parent before its children: a parent not yet added would read as 0 and hang the bone
    // on the root.
    int nodes[HumanBoneCount] = {};
    for (const rig::BonePlacement& p : rig::Skeleton)
    {
        glm::vec3 offset = p.Offset;
        // Only the hips height differs between two skins, which is the measure by which a clip's
        // hips motion is scaled.
        if (p.Bone == HumanBodyBones::Hips) offset.y = hipsHeight;
        // LastBone as the parent marks a bone that has none and goes directly under the root.
        const int parent =
            p.Parent == HumanBodyBones::LastBone ? root : nodes[static_cast<std::size_t>(p.Parent)];
        nodes[static_cast<std::size_t>(p.Bone)] =
            model.AddNode(std::string(HumanBoneName(p.Bone)), parent, offset);
    }
    const int head = model.AddNode("Head_Mesh", nodes[static_cast<std::size_t>(HumanBodyBones::Head)],
                                   {0, 0.1f, 0}, math::Euler(0, 90, 0));
    const glm::vec4 skinTone(0.9f, 0.7f, 0.6f, 1.0f);
    // Creates accessors 0 (positions), 1 (normals) and 2 (indices), each with the buffer view of
    // the same number. The fault cases rely on that numbering.
    model.AddTriangleMesh(head, &skinTone);
    return model;
}

/// A clip file: reference skeleton under "Root", the arm swinging, hips bobbing, the root moving.
GltfWriter RunClip()
{
    // Unlike the skin, the clip has no humanoid flag and only four bones, yet its curves are
    // expected to be humanoid ones.
    GltfWriter clip;
    const int root = clip.AddNode("Root");
    // This rest height of 0.9 becomes the clip's reference hips height.
    const int hips = clip.AddNode("Hips", root, {0, 0.9f, 0});
    const int spine = clip.AddNode("Spine", hips, {0, 0.1f, 0});
    const int chest = clip.AddNode("Chest", spine, {0, 0.2f, 0});
    const int arm = clip.AddNode("LeftUpperArm", chest, {-0.2f, 0.2f, 0});
    const glm::quat q = rig::Roll(90);
    // Rotation keys are in x, y, z, w order: no turn at 0 s, a 90 degree roll at 0.5 s and no turn
    // again at 1 s. The hips dip from 0.9 to 0.8 and return, while the root travels 3 along z, so
    // a loop ends in its starting pose but further on. The last key, at 1 s, sets the clip's
    // length.
    clip.AddAnimation("Run",
                      {{arm, "rotation", {0, 0.5f, 1}, {0, 0, 0, 1, q.x, q.y, q.z, q.w, 0, 0, 0, 1}},
                       {hips, "translation", {0, 0.5f, 1}, {0, 0.9f, 0, 0, 0.8f, 0, 0, 0.9f, 0}},
                       {root, "translation", {0, 1}, {0, 0, 0, 0, 0, 3}}},
                      {{"loop", true},
                       {"events",
                        {{{"time", 0.25}, {"function", "OnFootstep"}, {"string", "Left"}},
                         {{"time", 0.75}, {"function", "OnFootstep"}, {"string", "Right"}}}}});
    return clip;
}

// GoogleTest makes a new fixture object for each test, so each one starts with its own
// TempContent.
class GltfImporterTest : public ::testing::Test
{
protected:
    rig::TempContent m_Content;
};

} // namespace

// Follows one skin file through the assets it yields: the Template under the plain path, and the
// Avatar and Mesh under the same path with "#Avatar" and "#Mesh0". The template is then
// instantiated to check that nodes became objects with the right transforms and renderer.
TEST_F(GltfImporterTest, ModelBecomesATemplateWithMeshRenderersMeshesAndAnAvatar)
{
    HumanoidModel(0.95f).Write(m_Content.Root() / "Models" / "Vantor.gltf");
    AssetDatabase database(m_Content.Root());

    // The avatar can be asked for first: its file is read on the way.
    const auto* avatar = database.Load<Avatar>("Models/Vantor#Avatar");
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->Path(), "Models/Vantor#Avatar");
    EXPECT_NEAR(avatar->HipsHeight(), 0.95f, 1e-6f);
    for (std::size_t b = 0; b < HumanBoneCount; ++b)
        EXPECT_EQ(avatar->GetBone(static_cast<HumanBodyBones>(b)).Node,
                  HumanBoneName(static_cast<HumanBodyBones>(b)));
    // The rest position is relative to the parent bone; measured from the root, the arm would be
    // far higher than 0.2.
    EXPECT_EQ(avatar->GetBone(HumanBodyBones::LeftUpperArm).RestPosition, glm::vec3(-0.2f, 0.2f, 0.0f));

    const auto* model = database.Load<Template>("Models/Vantor");
    ASSERT_NE(model, nullptr);
    const auto* mesh = database.Load<Mesh>("Models/Vantor#Mesh0");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Positions.size(), 3u);
    EXPECT_EQ(mesh->Indices, (std::vector<std::uint32_t>{0, 1, 2}));
    // The normal comes out as it was written, pointing along -z, so the import must not flip that
    // axis.
    EXPECT_EQ(mesh->Normals[0], glm::vec3(0, 0, -1));
    // The material's colour must not turn into vertex colours; it is expected on the MeshRenderer
    // further down.
    EXPECT_TRUE(mesh->Colors.empty());
    EXPECT_EQ(mesh->BoundsMax(), glm::vec3(1, 1, 0));

    World world;
    GameObject* vantor = model->Instantiate(world);
    ASSERT_NE(vantor, nullptr);
    EXPECT_EQ(vantor->Name(), "Vantor");
    EXPECT_EQ(vantor->GetComponent<Animator>(), nullptr) << "skin templates add their own animator";
    Transform* hips = vantor->GetTransform().Find("Hips");
    ASSERT_NE(hips, nullptr);
    EXPECT_NEAR(hips->LocalPosition().y, 0.95f, 1e-6f);
    Transform* head = rig::Find(vantor->GetTransform(), "Head_Mesh");
    ASSERT_NE(head, nullptr);
    EXPECT_NEAR(math::Angle(head->LocalRotation(), math::Euler(0, 90, 0)), 0.0f, 0.01f);
    const auto* renderer = head->GetGameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    // Comparing pointers shows that the renderer uses the very mesh the database returned for
    // "#Mesh0", not a copy.
    EXPECT_EQ(renderer->GetMesh(), mesh);
    EXPECT_NEAR(glm::distance(renderer->Color(), glm::vec4(0.9f, 0.7f, 0.6f, 1.0f)), 0.0f, 1e-6f);
}

// Three files cover coordinates for each corner, none at all, and too few.
TEST_F(GltfImporterTest, TextureCoordinatesComeWithTheMeshAndMustBeTwoPerCorner)
{
    GltfWriter model;
    // The v values 0, 0 and 8 must become 1 - v, that is 1, 1 and -7, while u stays as it is.
    // Values outside 0 to 1 have to survive without being clamped or wrapped.
    model.AddTriangleMesh(model.AddNode("Pitch"), nullptr, true, {0, 0, 4, 0, 0, 8});
    model.Write(m_Content.Root() / "Models" / "Pitch.gltf");
    GltfWriter flat;
    flat.AddTriangleMesh(flat.AddNode("Board"));
    flat.Write(m_Content.Root() / "Models" / "Board.gltf");
    GltfWriter broken;
    // Four floats make two pairs, one short of the three vertices.
    broken.AddTriangleMesh(broken.AddNode("Bad"), nullptr, true, {0, 0, 1, 0});
    broken.Write(m_Content.Root() / "Models" / "Bad.gltf");
    AssetDatabase database(m_Content.Root());

    const auto* pitch = database.Load<Mesh>("Models/Pitch#Mesh0");
    ASSERT_NE(pitch, nullptr);
    // glTF's v runs down the image, the renderer's up it.
    EXPECT_EQ(pitch->TexCoords, (std::vector<glm::vec2>{{0, 1}, {4, 1}, {0, -7}}));
    const auto* board = database.Load<Mesh>("Models/Board#Mesh0");
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->TexCoords.empty());
    try
    {
        database.Load("Models/Bad");
        // FAIL records the failure and returns from the test; it does not throw, so the handler
        // below cannot swallow it.
        FAIL() << "loaded";
    }
    catch (const ContentError& e)
    {
        EXPECT_NE(std::string(e.what()).find("TEXCOORD_0"), std::string::npos) << e.what();
    }
}

TEST_F(GltfImporterTest, ClipFileBecomesAClipWithBoneCurvesRootMotionLoopAndEvents)
{
    RunClip().Write(m_Content.Root() / "Animations" / "Run.gltf");
    AssetDatabase database(m_Content.Root());
    const auto* clip = database.Load<AnimationClip>("Animations/Run");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "Run");
    EXPECT_FLOAT_EQ(clip->Length(), 1.0f);
    EXPECT_TRUE(clip->IsLooping());
    EXPECT_NEAR(clip->ReferenceHipsHeight(), 0.9f, 1e-6f);
    ASSERT_EQ(clip->Curves().size(), 2u) << "the root's channels are root motion, not a curve";
    for (const AnimationClip::Curve& curve : clip->Curves())
    {
        ASSERT_TRUE(curve.IsHumanoid());
        // At 0.5 s the hips key is 0.8 and the rest height 0.9, which leaves -0.1. The other
        // branch can only be the arm, since RunClip animates no third bone besides the root.
        if (curve.Bone == HumanBodyBones::Hips)
            EXPECT_NEAR(curve.Position.Sample(0.5f).y, -0.1f, 1e-6f) << "stored as an offset from rest";
        else
            EXPECT_NEAR(math::Angle(curve.Rotation.Sample(0.5f), rig::Roll(90)), 0.0f, 0.01f);
    }
    EXPECT_NEAR(clip->RootMotionPerLoop().Position.z, 3.0f, 1e-6f);
    ASSERT_EQ(clip->Events().size(), 2u);
    EXPECT_FLOAT_EQ(clip->Events()[1].Time, 0.75f);
    EXPECT_EQ(clip->Events()[1].Function, "OnFootstep");
    EXPECT_EQ(clip->Events()[1].Argument, "Right");
}

// Joins the pieces: one prefab leads by asset path to the skin, its avatar, the controller and the
// clip.
TEST_F(GltfImporterTest, ImportedClipPlaysOnAnImportedSkinOfOtherProportions)
{
    // The root node is still called "Vantor" here; the other files refer to the skin by its file
    // path, "Models/Tall".
    HumanoidModel(1.8f).Write(m_Content.Root() / "Models" / "Tall.gltf");
    RunClip().Write(m_Content.Root() / "Animations" / "Run.gltf");
    m_Content.Write("Animators/Runner.json", R"({"type": "AnimatorController",
        "states": [{"name": "Run", "motion": {"clip": {"asset": "Animations/Run"}}}]})");
    m_Content.Write("Prefabs/Runner.json", R"({"name": "Runner", "children": [
        {"template": "Models/Tall", "components": [{"type": "Animator", "avatar": {"asset": "Models/Tall#Avatar"},
                                                    "controller": {"asset": "Animators/Runner"}}]}]})");
    AssetDatabase database(m_Content.Root());
    const auto* prefab = database.Load<Template>("Prefabs/Runner");
    ASSERT_NE(prefab, nullptr);

    World world;
    GameObject* runner = prefab->Instantiate(world);
    // The Animator sits on the child made from Models/Tall, not on Runner itself, hence the search
    // through the children.
    auto* animator = runner->GetComponentInChildren<Animator>();
    ASSERT_NE(animator, nullptr);
    // A single step of 0.5 s lands on the middle keys, where the dip and the roll are both at
    // their largest. The test makes no call to start the state, so Run has to begin by itself.
    world.Step(0.5);
    Transform* hips = animator->GetBoneTransform(HumanBodyBones::Hips);
    ASSERT_NE(hips, nullptr);
    // Half-way the reference hips are 0.1 m down; on a skin twice as tall, 0.2 m.
    EXPECT_NEAR(hips->LocalPosition().y, 1.6f, 1e-4f);
    // Rotations are not scaled with the skin's size: the arm must show the same 90 degrees as in
    // the clip.
    EXPECT_NEAR(
        math::Angle(animator->GetBoneTransform(HumanBodyBones::LeftUpperArm)->LocalRotation(), rig::Roll(90)),
        0.0f, 0.1f);
}

// Here the root's channel becomes an ordinary curve with an empty path, which stands for the
// playing object itself. In RunClip the root's channel becomes root motion instead.
TEST_F(GltfImporterTest, GestureClipMovesTheObjectItIsPlayedOn)
{
    GltfWriter gesture;
    const int root = gesture.AddNode("Gesture");
    gesture.AddAnimation("Swipe", {{root, "translation", {0, 1}, {0, 0, 0, 2, 0, 0}}}, {{"loop", false}});
    gesture.Write(m_Content.Root() / "Animations" / "Swipe.gltf");
    AssetDatabase database(m_Content.Root());
    const auto* clip = database.Load<AnimationClip>("Animations/Swipe");
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(clip->Curves().size(), 1u);
    EXPECT_EQ(clip->Curves()[0].Path, "");
    EXPECT_FALSE(clip->Curves()[0].IsHumanoid());

    World world;
    GameObject& hint = world.CreateGameObject("Hint");
    // The object is inactive while it gets its component and clip, so the clip is already set when
    // it becomes active. No play method is called: activation has to start the clip.
    hint.SetActive(false);
    hint.AddComponent<Animation>().SetClip(clip);
    hint.SetActive(true);
    world.Step(0.5);
    // x goes from 0 to 2 in one second, so half a second gives 1.
    EXPECT_NEAR(hint.GetTransform().LocalPosition().x, 1.0f, 1e-5f);
}

// One way to damage a good model: Break edits the writer before the file is written, and Text is a
// piece of the message that the import must then give.
struct ImportFault
{
    // Used as the test's name suffix, so it must be unique and hold only characters that
    // GoogleTest accepts in names, such as letters and digits.
    const char* Name;
    std::function<void(GltfWriter&)> Break;
    const char* Text;
};

class GltfImporterFaultTest : public GltfImporterTest, public ::testing::WithParamInterface<ImportFault>
{
};

// Runs once for each ImportFault. The base is the same kind of model that the first test loads
// successfully, so a refusal comes from the damage done by Break.
TEST_P(GltfImporterFaultTest, RefusesBrokenFilesNamingThem)
{
    GltfWriter model = HumanoidModel(1.0f);
    GetParam().Break(model);
    model.Write(m_Content.Root() / "Models" / "Broken.gltf");
    AssetDatabase database(m_Content.Root());
    try
    {
        database.Load("Models/Broken");
        FAIL() << "loaded";
    }
    catch (const ContentError& e)
    {
        const std::string message = e.what();
        EXPECT_NE(message.find("Broken.gltf"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().Text), std::string::npos) << message;
    }
    // A failed file takes its sub-assets with it.
    EXPECT_THROW(database.Load("Models/Broken#Mesh0"), ContentError);
}

// Views 0, 1 and 2 of HumanoidModel hold 36 bytes of positions, 36 of normals and 6 of indices.
// Read as 5125, four bytes each, the three indices would need 12 bytes of the 6. A view offset of
// 2^64 - 16 plus 36 bytes wraps to 20, and a count of 2^62 + 1 times 12 bytes wraps to 12, so both
// would seem to fit after plain 64-bit arithmetic. Node 19 is the last bone, and accessor 9 does
// not exist.
INSTANTIATE_TEST_SUITE_P(
    Cases, GltfImporterFaultTest,
    ::testing::Values(
        ImportFault{"Skinned",
                    [](GltfWriter& w)
                    {
                        // The skin and the node that refers to it are both present, so the refusal
                        // is about skinning itself and not about a dangling index.
                        w.Json()["skins"] = {{{"joints", {1}}}};
                        w.Json()["nodes"][0]["skin"] = 0;
                    },
                    "skinned meshes are not supported"},
        ImportFault{"MissingBone", [](GltfWriter& w) { w.Json()["nodes"][19]["name"] = "RightPalm"; },
                    "missing RightHand"},
        ImportFault{"IndexPastTheVertices",
                    [](GltfWriter& w) { w.Json()["accessors"][2]["componentType"] = 5125; },
                    "runs past the end of its buffer"},
        ImportFault{"NotTriangles", [](GltfWriter& w) { w.Json()["meshes"][0]["primitives"][0]["mode"] = 1; },
                    "/meshes/0/primitives/0/mode: only triangle lists"},
        ImportFault{"AccessorOutOfRange",
                    [](GltfWriter& w) { w.Json()["meshes"][0]["primitives"][0]["indices"] = 9; },
                    "not a readable glTF"},
        ImportFault{"NotGltf", [](GltfWriter& w) { w.Json().erase("asset"); }, "not a readable glTF"},
        // Offsets, lengths, strides and counts near 2^64 must not wrap round past the checks,
        // and a huge count must be refused before anything is allocated for it.
        ImportFault{"ViewOffsetThatWrapsRound",
                    [](GltfWriter& w) { w.Json()["bufferViews"][0]["byteOffset"] = 18446744073709551600ull; },
                    "/bufferViews/0: the buffer view runs past the end of its buffer"},
        ImportFault{"ViewLengthThatWrapsRound",
                    [](GltfWriter& w) { w.Json()["bufferViews"][0]["byteLength"] = 18446744073709551600ull; },
                    "/bufferViews/0: the buffer view runs past the end of its buffer"},
        ImportFault{"AccessorOffsetThatWrapsRound",
                    [](GltfWriter& w) { w.Json()["accessors"][0]["byteOffset"] = 18446744073709551600ull; },
                    "the accessor starts past the end of its buffer view"},
        ImportFault{"HugeCount",
                    [](GltfWriter& w) { w.Json()["accessors"][0]["count"] = 4611686018427387905ull; },
                    "/meshes/0/primitives/0/attributes/POSITION: the accessor's data runs past"},
        ImportFault{"CountTimesStrideThatWrapsRound",
                    [](GltfWriter& w)
                    {
                        // The product of this stride and the count below is 2^65 + 220, of which
                        // 64 bits keep only 220.
                        w.Json()["bufferViews"][0]["byteStride"] = 252;            // the largest glTF allows
                        w.Json()["accessors"][0]["count"] = 146402730743726601ull; // 252 x this wraps round
                    },
                    "the accessor's data runs past"},
        ImportFault{"StrideShorterThanAnElement",
                    [](GltfWriter& w) { w.Json()["bufferViews"][0]["byteStride"] = 4; },
                    "/bufferViews/0/byteStride: the stride is shorter than one element"},
        ImportFault{"AccessorWithoutView",
                    [](GltfWriter& w) { w.Json()["accessors"][0].erase("bufferView"); },
                    "accessors without a buffer view"},
        ImportFault{"TranslationInfiniteAsAFloat",
                    [](GltfWriter& w) {
                        // 1e39 is finite as a double but beyond the largest float, about 3.4e38,
                        // so it becomes infinite only when narrowed.
                        w.Json()["nodes"][1]["translation"] = {0, 1e39, 0};
                    },
                    "/nodes/1/translation: expected finite numbers"},
        ImportFault{"ExtrasNestedTooDeep",
                    [](GltfWriter& w)
                    {
                        nlohmann::json deep = nlohmann::json::array();
                        // Each turn wraps the value in one more array, giving 101 levels. array()
                        // is spelled out because plain braces around a single json value can be
                        // taken as a copy of it.
                        for (int i = 0; i < 100; ++i)
                            deep = nlohmann::json::array({deep});
                        // This replaces the root's whole extras, the humanoid flag included. The
                        // expected text is only the start of the path, so the test does not fix
                        // the exact depth limit.
                        w.Json()["nodes"][0]["extras"] = {{"deep", deep}};
                    },
                    "/nodes/0/extras/deep/0/0/0"},
        ImportFault{"NodeChainTooDeep",
                    [](GltfWriter& w)
                    {
                        // Each link becomes the child of the one before, so the last lies 100
                        // levels below the root, well past 64.
                        int parent = 0;
                        for (int i = 0; i < 100; ++i)
                            parent = w.AddNode("Link" + std::to_string(i), parent);
                    },
                    "the node hierarchy is more than 64 levels deep"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Runs its cases in a loop within one test, each on a damaged copy of RunClip.
TEST_F(GltfImporterTest, ClipFaultsNameTheFileAndThePlace)
{
    struct Case
    {
        const char* Name;
        std::function<void(nlohmann::json&)> Break;
        const char* Text;
    };
    // The time 2.0 lies beyond the clip's length of 1 s, and the number 1 must not pass for true.
    // RunClip has no meshes, so without its animation nothing is left to import.
    const Case cases[] = {
        {"EventWithoutFunction",
         [](nlohmann::json& j) { j["animations"][0]["extras"]["events"][0].erase("function"); },
         "/animations/0/extras/events/0/function"},
        {"EventPastTheEnd",
         [](nlohmann::json& j) { j["animations"][0]["extras"]["events"][1]["time"] = 2.0; },
         "past the end of the clip"},
        {"LoopNotABool", [](nlohmann::json& j) { j["animations"][0]["extras"]["loop"] = 1; },
         "/animations/0/extras/loop"},
        {"TwoAnimations", [](nlohmann::json& j) { j["animations"].push_back(j["animations"][0]); },
         "holds one animation"},
        {"NoAnimation", [](nlohmann::json& j) { j.erase("animations"); }, "neither meshes"},
        {"EventTextTheOperationDoesNotTake",
         [](nlohmann::json& j)
         {
             // The time and the function are valid here, so only the text can be refused.
             j["animations"][0]["extras"]["events"][1] = {
                 {"time", 0.5}, {"function", "TestCue"}, {"string", "Middle"}};
         },
         "/animations/0/extras/events/1/string: TestCue takes one of Start, End, not 'Middle'"},
    };
    for (const Case& c : cases)
    {
        // A new clip for each case keeps the faults from adding up.
        GltfWriter clip = RunClip();
        c.Break(clip.Json());
        // Earlier broken files stay in the folder, so the case's own name in the file name shows
        // that the message points to the right one.
        const std::string name = std::string("Broken") + c.Name;
        clip.Write(m_Content.Root() / "Animations" / (name + ".gltf"));
        AssetDatabase database(m_Content.Root());
        try
        {
            database.Load("Animations/" + name);
            // ADD_FAILURE does not leave the function, so the remaining cases still run, where
            // FAIL would end the test.
            ADD_FAILURE() << c.Name << ": loaded";
        }
        catch (const ContentError& e)
        {
            const std::string message = e.what();
            EXPECT_NE(message.find(name + ".gltf"), std::string::npos) << message;
            EXPECT_NE(message.find(c.Text), std::string::npos) << c.Name << ": " << message;
        }
    }
}

// Each path has its own try block, so a file that cannot load is reported and the rest are still
// checked.
TEST(AnimationContentTest, EveryModelAndClipInTheContentFolderLoads)
{
    AssetDatabase database(std::filesystem::path(GOALRUSH_SOURCE_DIR) / "content");
    for (const char* folder : {"Models", "Animations"})
        for (const std::string& path : database.List(folder))
        {
            try
            {
                EXPECT_NE(database.Load(path), nullptr) << path;
            }
            catch (const ContentError& e)
            {
                ADD_FAILURE() << e.what();
            }
        }
}

TEST(AnimationContentTest, EveryAnimatorControllerInTheContentFolderLoads)
{
    AssetDatabase database(std::filesystem::path(GOALRUSH_SOURCE_DIR) / "content");
    // State behaviours are game types; until the game registers one, controllers naming it
    // cannot load, and that alone is reported as a skip rather than a fault of the content.
    std::string waiting;
    for (const std::string& path : database.List("Animators"))
    {
        try
        {
            EXPECT_NE(database.Load<AnimatorController>(path), nullptr) << path;
        }
        catch (const ContentError& e)
        {
            // One ContentError can carry several messages, and each is judged by itself: a
            // controller that waits for a game type but also has another fault still fails the
            // test.
            for (const std::string& message : e.Messages())
            {
                const std::size_t at = message.find("unknown state behaviour type '");
                // The wording alone is not enough; the message must also point to a place under
                // "/behaviours/".
                const bool game =
                    at != std::string::npos && message.find("/behaviours/") != std::string::npos;
                if (game)
                    waiting += (waiting.empty() ? "" : "; ") + message;
                else
                    ADD_FAILURE() << message;
            }
        }
    }
    // This comes last because GTEST_SKIP returns at once. Failures added above still count, since
    // GoogleTest ranks a failure over a skip.
    if (!waiting.empty()) GTEST_SKIP() << "waiting for the game's state behaviours: " << waiting;
}
