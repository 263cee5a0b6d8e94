/*
 * Builds object trees from JSON templates and checks their hierarchy, poses, references and hook
 * order. A test writes files into its own content folder, loads them through the asset database
 * and instantiates them into a world. The probe components append a line to one global log as
 * their hooks run, so comparing that log checks both the order of the hooks and what the fields
 * held at that moment. Nested templates, scenes, inactive parents and templates with faults each
 * have a test of their own.
 */
#include "engine/assets/Template.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentFolder.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace
{
// Shared by the hooks of every probe and spawner in the process. SetUp empties it, and tests empty
// it again between phases so that a comparison covers one phase alone.
std::vector<std::string> g_Calls;

/// Authored data a probe can point at.
class TestProbeData : public Asset
{
public:
    static void Reflect(TypeBuilder<TestProbeData>& t) { t.Field("m_Title", &TestProbeData::m_Title); }
    std::string m_Title;
};

/// Logs its hooks; on Awake it also logs what its authored fields (and its peer's) hold by then.
class TestProbe : public Behaviour
{
public:
    // These names are the keys used in the JSON; a component override in a nested template is
    // merged by them too.
    static void Reflect(TypeBuilder<TestProbe>& t)
    {
        t.Field("m_Speed", &TestProbe::m_Speed)
            .Field("m_Target", &TestProbe::m_Target)
            .Field("m_Peer", &TestProbe::m_Peer)
            .Field("m_Data", &TestProbe::m_Data);
    }

    void Awake() override
    {
        // Speeds are cut to whole numbers to keep the text short, giving lines such as
        // "Squad.Awake speed=1 target=Boot peer=Right:3". The number after the peer is read
        // through the reference, so it shows whether the peer's own fields were filled in by then.
        std::string line = Name() + ".Awake speed=" + std::to_string(static_cast<int>(m_Speed));
        line += " target=" + (m_Target ? m_Target->Name() : std::string("none"));
        line += " peer=" + (m_Peer ? m_Peer->Name() + ":" + std::to_string(static_cast<int>(m_Peer->m_Speed))
                                   : std::string("none"));
        g_Calls.push_back(line);
    }
    void OnEnable() override { g_Calls.push_back(Name() + ".OnEnable"); }
    void Start() override { g_Calls.push_back(Name() + ".Start"); }
    void Update() override { g_Calls.push_back(Name() + ".Update"); }

    float m_Speed = 0.0f;
    Ref<GameObject> m_Target;
    Ref<TestProbe> m_Peer;
    const TestProbeData* m_Data = nullptr;
};

/// A second component type, to see overrides leave it alone.
class TestBadge : public Component
{
public:
    static void Reflect(TypeBuilder<TestBadge>& t)
    {
        t.Field("m_Number", &TestBadge::m_Number).Field("m_Captain", &TestBadge::m_Captain);
    }
    int m_Number = 0;
    bool m_Captain = false;
};

/// Instantiates another template below itself from its Awake, as spawners do.
class TestSpawner : public Component
{
public:
    static void Reflect(TypeBuilder<TestSpawner>& t) { t.Field("m_Prefab", &TestSpawner::m_Prefab); }
    void Awake() override
    {
        // The inner tree has run its Awake hooks by the time Instantiate returns, so their lines
        // stand before the "spawned" line. Without a prefab the line reads "spawned nothing".
        GameObject* spawned = m_Prefab ? Instantiate(*m_Prefab, &GetTransform()) : nullptr;
        g_Calls.push_back("spawned " + (spawned ? spawned->Name() : std::string("nothing")));
    }
    const Template* m_Prefab = nullptr;
};

// Registered during static initialisation under the names that "type" uses in the JSON below.
const Registrar<TestProbeData> ProbeDataRegistration("TestProbeData");
const Registrar<TestSpawner> SpawnerRegistration("TestSpawner");
const Registrar<TestProbe> ProbeRegistration("TestProbe");
const Registrar<TestBadge> BadgeRegistration("TestBadge");

using Calls = std::vector<std::string>;

class TemplateTest : public ::testing::Test
{
protected:
    void SetUp() override { g_Calls.clear(); }

    // Throws when the asset is missing, because gtest's ASSERT macros cannot be used in a function
    // that returns a value; gtest reports the exception as a failure of the test. The reference
    // points at the database's asset, so it must not outlive the fixture.
    const Template& Load(std::string_view path)
    {
        const Template* prefab = m_Database.Load<Template>(path);
        if (!prefab) throw std::runtime_error("no template " + std::string(path));
        return *prefab;
    }

    ContentFolder m_Content;
    // Must be declared after m_Content, whose root it is built from. Members are destroyed in
    // reverse order, so the world and its objects go before the assets they point at, and the
    // folder goes last.
    AssetDatabase m_Database{m_Content.Root()};
    World m_World;
};
} // namespace

// References are looked up from the root of the file, not from the object that holds them: Left
// finds its sibling with "Right", and the root reaches a grandchild with "Left/Boot".
TEST_F(TemplateTest, InstantiateBuildsTheWholeTreeAndReadsEveryFieldBeforeAnyAwake)
{
    m_Content.Write("Prefabs/Squad.json", R"({
        "name": "Squad",
        "components": [{"type": "TestProbe", "m_Speed": 1, "m_Target": {"ref": "Left/Boot"}, "m_Peer": {"ref": "Right"}}],
        "children": [
            {"name": "Left", "components": [{"type": "TestProbe", "m_Speed": 2, "m_Peer": {"ref": "Right"}}],
             "children": [{"name": "Boot"}]},
            {"name": "Right", "components": [{"type": "TestProbe", "m_Speed": 3, "m_Target": {"ref": "Left"}}]},
            {"name": "Bench", "active": false, "components": [{"type": "TestProbe", "m_Speed": 4}]}
        ]
    })");
    const Template& squad = Load("Prefabs/Squad");
    EXPECT_TRUE(g_Calls.empty()) << "validation at load runs no hook";

    // Awake and OnEnable run as a pair for one object before the next object's turn, parents
    // before children and siblings in file order. Bench is inactive and logs nothing.
    GameObject* root = squad.Instantiate(m_World);
    ASSERT_NE(root, nullptr);
    // The root's Awake already sees Right's speed: every field of the tree was read first.
    EXPECT_EQ(g_Calls, (Calls{"Squad.Awake speed=1 target=Boot peer=Right:3", "Squad.OnEnable",
                              "Left.Awake speed=2 target=none peer=Right:3", "Left.OnEnable",
                              "Right.Awake speed=3 target=Left peer=none", "Right.OnEnable"}));
    g_Calls.clear();

    // One step runs Start on all three active probes before the first Update.
    m_World.Step(1.0 / 120.0);
    EXPECT_EQ(g_Calls, (Calls{"Squad.Start", "Left.Start", "Right.Start", "Squad.Update", "Left.Update",
                              "Right.Update"}));
    g_Calls.clear();

    GameObject* bench = m_World.Find("Squad/Bench");
    EXPECT_EQ(bench, nullptr) << "inactive objects are not found";
    // Transform::Find does reach an inactive child, unlike World::Find above. The hooks held back
    // at instantiation run inside SetActive, and Start is left for a later step.
    root->GetTransform().Find("Bench")->GetGameObject().SetActive(true);
    EXPECT_EQ(g_Calls, (Calls{"Bench.Awake speed=4 target=none peer=none", "Bench.OnEnable"}));
}

TEST_F(TemplateTest, EachInstanceGetsItsOwnObjectsAndReferences)
{
    m_Content.Write("Prefabs/Pair.json", R"({"name": "Pair",
        "components": [{"type": "TestProbe", "m_Target": {"ref": "Child"}}], "children": [{"name": "Child"}]})");
    const Template& pair = Load("Prefabs/Pair");
    GameObject* first = pair.Instantiate(m_World);
    // The second copy hangs below the first, so two objects named "Child" exist in one tree. A
    // lookup by name across the whole tree could pick the wrong one; each reference must stay
    // within its own copy.
    GameObject* second = pair.Instantiate(m_World, &first->GetTransform());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->GetTransform().Parent(), &first->GetTransform());
    const TestProbe* a = first->GetComponent<TestProbe>();
    const TestProbe* b = second->GetComponent<TestProbe>();
    EXPECT_EQ(a->m_Target.Get(), &first->GetTransform().Find("Child")->GetGameObject());
    EXPECT_EQ(b->m_Target.Get(), &second->GetTransform().Find("Child")->GetGameObject());
}

TEST_F(TemplateTest, PlacementSetsTheWorldPoseOfTheRoot)
{
    // Rotation is given in degrees as Euler angles, and a single number for the scale applies to
    // all three axes, so 2 becomes (2, 2, 2).
    m_Content.Write("Prefabs/Cone.json", R"({"name": "Cone", "position": [1, 2, 3], "rotation": [0, 90, 0],
        "scale": 2, "layer": 3})");
    const Template& cone = Load("Prefabs/Cone");
    GameObject* authored = cone.Instantiate(m_World);
    ASSERT_NE(authored, nullptr);
    EXPECT_EQ(authored->GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_NEAR(authored->GetTransform().EulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(authored->GetTransform().LocalScale(), glm::vec3(2.0f));
    EXPECT_EQ(authored->Layer(), 3);

    GameObject& parent = m_World.CreateGameObject("Pitch");
    parent.GetTransform().SetPosition({10, 0, 0});
    // The position and rotation passed in replace the authored ones and are meant in world space.
    // With the parent at x = 10, treating (0, 0, 5) as local would put the object at (10, 0, 5).
    // The world pose is computed through the parent, hence the small tolerances.
    GameObject* placed =
        Instantiate(cone, glm::vec3(0, 0, 5), math::Euler(0, 180, 0), &parent.GetTransform());
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetTransform().Parent(), &parent.GetTransform());
    EXPECT_LT(glm::length(placed->GetTransform().Position() - glm::vec3(0, 0, 5)), 1e-4f);
    EXPECT_NEAR(placed->GetTransform().EulerAngles().y, 180.0f, 1e-3f);
}

TEST_F(TemplateTest, NestedTemplateTakesOverridesAndMergesComponentFields)
{
    m_Content.Write("Prefabs/Defender.json", R"({
        "name": "Defender", "position": [0, 0, 5],
        "components": [{"type": "TestProbe", "m_Speed": 2, "m_Target": {"ref": "Eyes"}},
                       {"type": "TestBadge", "m_Number": 4, "m_Captain": true}],
        "children": [{"name": "Eyes"}]
    })");
    // Left lists TestProbe twice, the second time without fields. Both entries must merge into the
    // one probe that Defender brings, and the empty one must not reset the speed of 7.
    m_Content.Write("Levels/Level.json", R"({
        "name": "Level",
        "children": [
            {"template": "Prefabs/Defender", "name": "Left", "position": [-3, 0, 0],
             "components": [{"type": "TestProbe", "m_Speed": 7}, {"type": "TestProbe"}]},
            {"template": "Prefabs/Defender", "name": "Right",
             "components": [{"type": "TestProbe", "m_Peer": {"ref": "Left"}}, {"type": "TestBadge", "m_Number": 9}],
             "children": [{"name": "Cap"}]}
        ]
    })");
    GameObject* level = Load("Levels/Level").Instantiate(m_World);
    ASSERT_NE(level, nullptr);
    GameObject& left = level->GetTransform().Find("Left")->GetGameObject();
    GameObject& right = level->GetTransform().Find("Right")->GetGameObject();

    std::vector<TestProbe*> probes;
    left.GetComponents(probes);
    ASSERT_EQ(probes.size(), 1u) << "an override of a type the template has merges into it";
    EXPECT_EQ(probes[0]->m_Speed, 7.0f);
    EXPECT_EQ(probes[0]->m_Target.Get(), &left.GetTransform().Find("Eyes")->GetGameObject())
        << "the template's own reference points into its own copy";
    EXPECT_EQ(left.GetTransform().LocalPosition(), glm::vec3(-3, 0, 0));
    EXPECT_EQ(left.GetComponent<TestBadge>()->m_Number, 4);

    // Right gives neither a speed nor a position, so the template's 2 and (0, 0, 5) must survive.
    const TestProbe* rightProbe = right.GetComponent<TestProbe>();
    EXPECT_EQ(rightProbe->m_Speed, 2.0f);
    EXPECT_EQ(rightProbe->m_Peer.Get(), probes[0]) << "an override's reference resolves in the outer file";
    EXPECT_EQ(right.GetTransform().LocalPosition(), glm::vec3(0, 0, 5));
    EXPECT_EQ(right.GetComponent<TestBadge>()->m_Number, 9);
    // The badge override names the number alone: 9 replaces 4 while the captain flag keeps the
    // template's true. Merging works field by field, not by replacing the component.
    EXPECT_TRUE(right.GetComponent<TestBadge>()->m_Captain);
    // Children listed beside a nested template are added to the template's own, so Eyes and Cap
    // are both present.
    EXPECT_NE(right.GetTransform().Find("Eyes"), nullptr);
    EXPECT_NE(right.GetTransform().Find("Cap"), nullptr);
}

// In a scene the first part of a reference is the name of a root object, as in "Player/Hand"; in a
// single-object template the path starts below the root. Roots may refer to one another in either
// direction, whichever stands first in the file.
TEST_F(TemplateTest, SceneRootsReferEachOtherByRootName)
{
    m_Content.Write("Data/Ball.json", R"({"type": "TestProbeData", "m_Title": "Leather"})");
    m_Content.Write("Scenes/Game.json", R"({"objects": [
        {"name": "Manager", "components": [{"type": "TestProbe", "m_Target": {"ref": "Player/Hand"},
                                            "m_Peer": {"ref": "Player"}, "m_Data": {"asset": "Data/Ball"}}]},
        {"name": "Player", "components": [{"type": "TestProbe", "m_Speed": 5, "m_Target": {"ref": "Manager"},
                                           "m_Data": {"asset": "Data/Ball"}}],
         "children": [{"name": "Hand"}]}
    ]})");
    const Template& scene = Load("Scenes/Game");
    EXPECT_TRUE(scene.IsScene());
    // The roots come back in file order, which the indices below rely on.
    const std::vector<GameObject*> roots = scene.InstantiateAll(m_World);
    ASSERT_EQ(roots.size(), 2u);
    // Player stands after Manager in the file, yet its speed of 5 is already there: the fields of
    // all roots are read before the first Awake.
    EXPECT_EQ(g_Calls.front(), "Manager.Awake speed=0 target=Hand peer=Player:5");
    const TestProbe* manager = roots[0]->GetComponent<TestProbe>();
    const TestProbe* player = roots[1]->GetComponent<TestProbe>();
    EXPECT_EQ(manager->m_Target.Get(), &roots[1]->GetTransform().Find("Hand")->GetGameObject());
    EXPECT_EQ(player->m_Target.Get(), roots[0]);
    ASSERT_NE(manager->m_Data, nullptr);
    EXPECT_EQ(manager->m_Data->m_Title, "Leather");
    EXPECT_EQ(manager->m_Data, player->m_Data) << "an asset is loaded once and shared";
    // The name is the last part of the path; the path itself carries no file extension.
    EXPECT_EQ(manager->m_Data->Name(), "Ball");
    EXPECT_EQ(manager->m_Data->Path(), "Data/Ball");
}

// The spawner component stands before the probe on the same object, so the whole inner tree wakes
// and the "spawned" line is logged before the outer probe gets its Awake. Waking the outer tree
// must survive objects being added below it meanwhile.
TEST_F(TemplateTest, InstantiateFromAnAwakeWakesTheInnerTreeBeforeItReturns)
{
    m_Content.Write("Prefabs/One.json", R"({"name": "One", "components": [{"type": "TestProbe"}]})");
    m_Content.Write("Prefabs/Spawner.json", R"({"name": "Spawner", "components": [
        {"type": "TestSpawner", "m_Prefab": {"asset": "Prefabs/One"}}, {"type": "TestProbe", "m_Speed": 1}]})");
    GameObject* spawner = Load("Prefabs/Spawner").Instantiate(m_World);
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(g_Calls, (Calls{"One.Awake speed=0 target=none peer=none", "One.OnEnable", "spawned One",
                              "Spawner.Awake speed=1 target=none peer=none", "Spawner.OnEnable"}));
    EXPECT_EQ(spawner->GetTransform().ChildCount(), 1u);
}

TEST_F(TemplateTest, InstantiatingUnderAnInactiveParentWakesNothingUntilActivated)
{
    m_Content.Write("Prefabs/One.json", R"({"name": "One", "components": [{"type": "TestProbe"}]})");
    GameObject& shelf = m_World.CreateGameObject("Shelf");
    shelf.SetActive(false);
    // The new object is active itself, but its hooks wait until its parent is active as well.
    Load("Prefabs/One").Instantiate(m_World, &shelf.GetTransform());
    EXPECT_TRUE(g_Calls.empty());
    shelf.SetActive(true);
    EXPECT_EQ(g_Calls, (Calls{"One.Awake speed=0 target=none peer=none", "One.OnEnable"}));
}

// A template built straight from JSON does not go through the database's load, which would throw
// for such faults. Instantiate logs them and carries on: the probe is kept although its speed is
// unusable, the unknown component is left out, and the child is still built.
TEST_F(TemplateTest, TemplateWithFaultsBuiltDirectlyReportsEachOnceAndBuildsWhatItCan)
{
    const Template broken(nlohmann::json::parse(R"({"name": "Half",
        "components": [{"type": "TestProbe", "m_Speed": "fast"}, {"type": "TestNoSuchComponent"}],
        "children": [{"name": "Kept"}]})"),
                          m_Database);
    LogCapture log;
    GameObject* root = broken.Instantiate(m_World);
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->GetComponent<TestProbe>(), nullptr);
    EXPECT_NE(root->GetTransform().Find("Kept"), nullptr);
    // One line for the speed "fast" and one for the unknown component type.
    EXPECT_EQ(log.Lines.size(), 2u);
}

TEST_F(TemplateTest, ListAndLoadAllFindTheAssetsOfAFolderByName)
{
    m_Content.Write("Data/B.json", R"({"type": "TestProbeData", "m_Title": "b"})");
    m_Content.Write("Data/A.json", R"({"type": "TestProbeData", "m_Title": "a"})");
    m_Content.Write("Data/Notes.txt", "not content");
    // B is written first but A is listed first, so the result is sorted by name. Paths lose their
    // extension, and the text file is left out.
    EXPECT_EQ(m_Database.List("Data"), (std::vector<std::string>{"Data/A", "Data/B"}));
    const std::vector<TestProbeData*> all = m_Database.LoadAll<TestProbeData>("Data");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->m_Title, "a");
    // A path with no file gives null and no exception, unlike a file that exists but is faulty.
    EXPECT_EQ(m_Database.Load("Data/Nothing"), nullptr);
    EXPECT_EQ(m_Database.Load("../Data/A"), nullptr) << "paths stay inside the content folder";
}
