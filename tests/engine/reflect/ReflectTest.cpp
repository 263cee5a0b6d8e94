/*
 * Tests the engine's reflection, where types describe their fields and operations once and JSON
 * then fills live components through that description. Small types made for the tests list their
 * members in static Reflect functions, and the Registrar constants enter them into the registry as
 * the program starts up. The fixture puts a component on an object, Read feeds it JSON text, and
 * the tests compare the component's members and the returned error lines. Other cases cover
 * lookup, inheritance, messages sent by operation name, and interned ids.
 */
#include "engine/reflect/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/World.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

enum class TestFoot
{
    Left,
    Right,
};

// Pairs each value with the text JSON uses for it, so "Right" reads as TestFoot::Right. The
// language requires this specialization to stand before any code that would instantiate
// EnumNames<TestFoot>.
template <> struct engine::EnumNames<TestFoot>
{
    static constexpr std::pair<TestFoot, const char*> Values[] = {{TestFoot::Left, "Left"},
                                                                  {TestFoot::Right, "Right"}};
    // Kept by hand, so it must follow the number of pairs in Values.
    static constexpr std::size_t Count = 2;
};

using namespace engine;

namespace
{
/// A plain authored value inside another type.
struct TestWave
{
    static void Reflect(TypeBuilder<TestWave>& t)
    {
        t.Field("m_Count", &TestWave::m_Count).Field("m_Delay", &TestWave::m_Delay);
    }
    int m_Count = 0;
    float m_Delay = 0.0f;
};

/// One field of every kind a component can author.
class TestLoadout : public Component
{
public:
    static void Reflect(TypeBuilder<TestLoadout>& t)
    {
        t.Field("m_Name", &TestLoadout::m_Name)
            .Field("m_Count", &TestLoadout::m_Count)
            .Field("m_Foot", &TestLoadout::m_Foot)
            .Field("m_Aim", &TestLoadout::m_Aim)
            .Field("m_Tint", &TestLoadout::m_Tint)
            .Field("m_Turn", &TestLoadout::m_Turn)
            .Field("m_Waves", &TestLoadout::m_Waves)
            .Field("m_First", &TestLoadout::m_First)
            .Field("m_Tags", &TestLoadout::m_Tags);
    }
    std::string m_Name;
    std::uint8_t m_Count = 0;
    TestFoot m_Foot = TestFoot::Left;
    glm::vec2 m_Aim{0.0f};
    glm::vec4 m_Tint{0.0f};
    // glm takes w first here, so this is the identity rotation.
    glm::quat m_Turn{1, 0, 0, 0};
    std::vector<TestWave> m_Waves;
    TestWave m_First;
    std::vector<std::string> m_Tags;
};

/// A base type and a type built on it: fields and operations of the base serve the derived type.
class TestUnit : public Component
{
public:
    static void Reflect(TypeBuilder<TestUnit>& t)
    {
        t.Field("m_Health", &TestUnit::m_Health).Operation<&TestUnit::Heal>("Heal");
    }
    void Heal() { m_Health += 10; }
    int m_Health = 0;
};

class TestKnight : public TestUnit
{
public:
    static void Reflect(TypeBuilder<TestKnight>& t)
    {
        // Base links to TestUnit's own description, so m_Health and Heal need no second listing
        // here.
        t.Base<TestUnit>().Field("m_Armor", &TestKnight::m_Armor).Operation<&TestKnight::Shout>("Shout");
    }
    void Shout(std::string_view text) { m_Last = text; }
    int m_Armor = 0;
    std::string m_Last;
};

/// Fields that only make sense within a range say so where they are declared.
class TestRunner : public Component
{
public:
    static void Reflect(TypeBuilder<TestRunner>& t)
    {
        // The limits differ at their edges: Above(0) rejects 0, while Between(0, 1) accepts both 0
        // and 1, and AtLeast(0) accepts 0. On a vector the limit holds for each component, so an
        // m_Size of [8, -2, 1.5] fails because of its middle number.
        t.Field("m_Speed", &TestRunner::m_Speed, Above(0))
            .Field("m_Share", &TestRunner::m_Share, Between(0, 1))
            .Field("m_Size", &TestRunner::m_Size, Above(0))
            .Field("m_Laps", &TestRunner::m_Laps, AtLeast(0));
    }
    float m_Speed = 1.0f;
    double m_Share = 0.5;
    glm::vec3 m_Size{1.0f};
    int m_Laps = 0;
};

const Registrar<TestWave> WaveRegistration("TestWave");
const Registrar<TestRunner> RunnerRegistration("TestRunner");
const Registrar<TestLoadout> LoadoutRegistration("TestLoadout");
const Registrar<TestUnit> UnitRegistration("TestUnit");
const Registrar<TestKnight> KnightRegistration("TestKnight");

/// Reads values outside any template: references resolve to nothing.
class LooseReader final : public FieldReader
{
public:
    LooseReader() : FieldReader("Loose.json") {}
    GameObject* ResolveObject(std::string_view) override { return nullptr; }
    Asset* ResolveAsset(std::string_view) override { return nullptr; }
};

std::vector<std::string> Read(Component& target, const char* json)
{
    LooseReader reader;
    // The component's own type drives the read, so a TestKnight passed as a Component& is read
    // with its own fields. The key "type" is passed along as one to ignore, since it names the
    // component's type and is not a field of it.
    target.Type()->ReadFields(target.Type()->FromComponent(&target), nlohmann::json::parse(json), reader,
                              {"type"});
    return reader.Errors();
}

class ReflectTest : public ::testing::Test
{
protected:
    World m_World;
    GameObject& m_Object = m_World.CreateGameObject("Armory");
};
} // namespace

TEST_F(ReflectTest, TypesAreFoundByNameAndByType)
{
    const TypeInfo* loadout = TypeRegistry::Find("TestLoadout");
    ASSERT_NE(loadout, nullptr);
    EXPECT_EQ(TypeRegistry::Of<TestLoadout>(), loadout);
    EXPECT_TRUE(loadout->IsComponent());
    EXPECT_FALSE(loadout->IsAsset());
    EXPECT_FALSE(TypeRegistry::Find("TestWave")->IsComponent());
    EXPECT_EQ(TypeRegistry::Find("TestNobody"), nullptr);
    EXPECT_EQ(m_Object.AddComponent<TestLoadout>().Type(), loadout);
    Component* made = m_Object.AddComponent(*TypeRegistry::Find("TestKnight"));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<TestKnight*>(made), nullptr);
    // TestWave is registered but is no component, so the object refuses it with null.
    EXPECT_EQ(m_Object.AddComponent(*TypeRegistry::Find("TestWave")), nullptr);
}

TEST_F(ReflectTest, EveryFieldKindReadsItsAuthoredForm)
{
    TestLoadout& l = m_Object.AddComponent<TestLoadout>();
    const std::vector<std::string> errors = Read(l, R"({
        "type": "TestLoadout", "m_Name": "Blue", "m_Count": 7, "m_Foot": "Right", "m_Aim": [0.5, -1],
        "m_Tint": "#ff800040", "m_Turn": [0, 90, 0], "m_Waves": [{"m_Count": 2}, {"m_Count": 3, "m_Delay": 1.5}],
        "m_First": {"m_Delay": 0.25}, "m_Tags": ["fast", "left"]})");
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    EXPECT_EQ(l.m_Name, "Blue");
    EXPECT_EQ(l.m_Count, 7);
    EXPECT_EQ(l.m_Foot, TestFoot::Right);
    EXPECT_EQ(l.m_Aim, glm::vec2(0.5f, -1.0f));
    // The digits are read in pairs as red, green, blue and alpha: ff is 255, 80 is 128, 00 is 0
    // and 40 is 64, each divided by 255.
    EXPECT_NEAR(l.m_Tint.x, 1.0f, 1e-6f);
    EXPECT_NEAR(l.m_Tint.y, 128 / 255.0f, 1e-6f);
    EXPECT_NEAR(l.m_Tint.w, 64 / 255.0f, 1e-6f);
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1 rather than the components.
    EXPECT_NEAR(std::abs(glm::dot(l.m_Turn, math::Euler(0, 90, 0))), 1.0f, 1e-6f);
    ASSERT_EQ(l.m_Waves.size(), 2u);
    EXPECT_EQ(l.m_Waves[1].m_Count, 3);
    EXPECT_EQ(l.m_Waves[1].m_Delay, 1.5f);
    EXPECT_EQ(l.m_First.m_Delay, 0.25f);
    EXPECT_EQ(l.m_Tags, (std::vector<std::string>{"fast", "left"}));

    // A second read into the same component tries the other accepted forms, a colour as an array
    // and an enum as a number. m_Foot held Right from the first read, so Left proves that the 0
    // was written.
    EXPECT_TRUE(Read(l, R"({"m_Tint": [0.5, 0.5, 0.5], "m_Foot": 0})").empty());
    EXPECT_EQ(l.m_Tint, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f)) << "three channels are opaque";
    EXPECT_EQ(l.m_Foot, TestFoot::Left);
}

TEST_F(ReflectTest, WrongValuesAreReportedAtTheirJsonPathAndLeaveTheFieldAlone)
{
    struct Case
    {
        const char* Json;
        const char* Expected;
    };
    // Each text holds one fault and must give exactly one line, made of the reader's name, a JSON
    // pointer to the value and the reason. List items add their index, as in /m_Waves/1/m_Cnt, and
    // within a key ~ is written ~0 and / is written ~1. The enum value 4294967296 is 2 to the
    // power 32, which cut to 32 bits would become 0 and pass as Left.
    const Case cases[] = {
        {R"({"m_Name": 3})", "Loose.json: /m_Name: expected a string"},
        {R"({"m_Count": 1.5})", "Loose.json: /m_Count: expected a whole number"},
        {R"({"m_Count": 300})", "Loose.json: /m_Count: expected a whole number from 0 to 255"},
        {R"({"m_Count": -1})", "Loose.json: /m_Count: expected a whole number from 0 to 255"},
        {R"({"m_Foot": "Middle"})", "Loose.json: /m_Foot: unknown value 'Middle'"},
        {R"({"m_Aim": [1, "x"]})", "Loose.json: /m_Aim: expected an array of 2 numbers"},
        {R"({"m_Tint": "#12345"})", "Loose.json: /m_Tint: expected a colour like \"#rrggbb\""},
        {R"({"m_Turn": {"yaw": 3}})", "Loose.json: /m_Turn: expected an array of 3 numbers"},
        {R"({"m_Waves": [{"m_Count": 1}, {"m_Cnt": 2}]})",
         "Loose.json: /m_Waves/1/m_Cnt: unknown field 'm_Cnt' of TestWave"},
        {R"({"m_First": [1]})", "Loose.json: /m_First: expected an object of fields for TestWave"},
        {R"({"m_Tags": "fast"})", "Loose.json: /m_Tags: expected an array"},
        {R"({"a/b~c": 1})", "Loose.json: /a~1b~0c: unknown field 'a/b~c' of TestLoadout"},
        // Finite as a double, infinite as the float the field holds.
        {R"({"m_First": {"m_Delay": 1e39}})", "Loose.json: /m_First/m_Delay: expected a finite number"},
        {R"({"m_Aim": [1, -1e39]})", "Loose.json: /m_Aim: expected an array of 2 finite numbers"},
        {R"({"m_Foot": 4294967296})", "Loose.json: /m_Foot: enumeration value out of range"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Json);
        TestLoadout& l = m_Object.AddComponent<TestLoadout>();
        // In the first case this is the faulty field itself; in the others it is a bystander that
        // the fault must not touch.
        l.m_Name = "kept";
        EXPECT_EQ(Read(l, c.Json), (std::vector<std::string>{c.Expected}));
        EXPECT_EQ(l.m_Name, "kept");
    }
}

TEST_F(ReflectTest, AFieldOutsideItsDeclaredRangeIsAFault)
{
    struct Case
    {
        const char* Json;
        const char* Expected; ///< empty: accepted
    };
    const Case cases[] = {
        {R"({"m_Speed": 2.5, "m_Share": 1, "m_Size": [8, 2, 1.5], "m_Laps": 0})", ""},
        {R"({"m_Share": 0})", ""},
        {R"({"m_Speed": 0})", "Loose.json: /m_Speed: expected a number above 0"},
        {R"({"m_Speed": -3})", "Loose.json: /m_Speed: expected a number above 0"},
        {R"({"m_Share": 1.5})", "Loose.json: /m_Share: expected a number from 0 to 1"},
        {R"({"m_Size": [8, -2, 1.5]})", "Loose.json: /m_Size: expected a number above 0"},
        {R"({"m_Laps": -1})", "Loose.json: /m_Laps: expected a number of 0 or more"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Json);
        TestRunner& runner = m_Object.AddComponent<TestRunner>();
        const std::vector<std::string> errors = Read(runner, c.Json);
        if (*c.Expected)
            EXPECT_EQ(errors, (std::vector<std::string>{c.Expected}));
        else
            EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    }
    // The range is part of the field's reflection, for whoever reads it.
    const FieldInfo* speed = TypeRegistry::Of<TestRunner>()->FindField("m_Speed");
    ASSERT_NE(speed, nullptr);
    ASSERT_TRUE(speed->Range.has_value());
    EXPECT_FALSE(speed->Range->Contains(0.0));
    // The 0 to 255 limit on this field comes from its integer type, so no declared range is
    // stored.
    EXPECT_FALSE(TypeRegistry::Of<TestLoadout>()->FindField("m_Count")->Range.has_value());
}

TEST_F(ReflectTest, BaseFieldsAndOperationsServeTheDerivedType)
{
    TestKnight& knight = m_Object.AddComponent<TestKnight>();
    EXPECT_TRUE(Read(knight, R"({"m_Health": 50, "m_Armor": 3})").empty());
    EXPECT_EQ(knight.m_Health, 50);
    EXPECT_EQ(knight.m_Armor, 3);

    const TypeInfo& type = *knight.Type();
    EXPECT_TRUE(type.IsA(*TypeRegistry::Of<TestUnit>()));
    EXPECT_FALSE(TypeRegistry::Of<TestUnit>()->IsA(type));
    EXPECT_NE(type.FindField("m_Health"), nullptr);
    // Messages reach operations by name: Heal is found through the base type and takes m_Health
    // from 50 to 60, and Shout receives the text as its argument.
    m_Object.SendMessage("Heal");
    m_Object.SendMessage("Shout", "charge");
    EXPECT_EQ(knight.m_Health, 60);
    EXPECT_EQ(knight.m_Last, "charge");
}

TEST(OperationsTest, NamesAreInternedOnce)
{
    // No fixed number is assumed, only that a name keeps its id and can be read back from it.
    const std::uint32_t id = Operations::Id("TestOperationName");
    EXPECT_EQ(Operations::Id("TestOperationName"), id);
    EXPECT_NE(Operations::Id("TestOtherName"), id);
    EXPECT_EQ(Operations::Name(id), "TestOperationName");
}
