/*
 * Writes small content folders holding deliberate faults and compares the messages of the
 * resulting ContentError with the expected text. A table drives the main test: each row becomes
 * Prefabs/Bad.json, which is loaded, loaded again, and loaded from a second database that decoded
 * ahead, with the same messages wanted each time. Two further tests run ValidateAll over whole
 * folders, one with faults and one without. The asset and component types registered here supply
 * the fields that the JSON gets wrong.
 */
#include "engine/reflect/ContentError.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentFolder.h"
#include "engine/assets/Template.h"
#include "engine/reflect/Reflect.h"
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace
{
/// A data asset type with one whole-number field.
class TestGaugeData : public Asset
{
public:
    static void Reflect(TypeBuilder<TestGaugeData>& t) { t.Field("m_Level", &TestGaugeData::m_Level); }
    int m_Level = 0;
};

/// One field of each kind the faults below are about.
class TestGauge : public Component
{
public:
    static void Reflect(TypeBuilder<TestGauge>& t)
    {
        t.Field("m_Speed", &TestGauge::m_Speed)
            .Field("m_On", &TestGauge::m_On)
            .Field("m_Offset", &TestGauge::m_Offset)
            .Field("m_Target", &TestGauge::m_Target)
            .Field("m_Peer", &TestGauge::m_Peer)
            .Field("m_Data", &TestGauge::m_Data);
    }
    float m_Speed = 0.0f;
    bool m_On = false;
    glm::vec3 m_Offset{0.0f};
    Ref<GameObject> m_Target;
    Ref<TestGauge> m_Peer;
    const TestGaugeData* m_Data = nullptr;
};

// Constructed during static initialisation, so both types are known before gtest runs a test. The
// string is the name that "type" uses in the JSON.
const Registrar<TestGaugeData> GaugeDataRegistration("TestGaugeData");
const Registrar<TestGauge> GaugeRegistration("TestGauge");

/// The file under test is always Prefabs/Bad.json; `Others` are written next to it.
struct FaultCase
{
    const char* Name;
    const char* Json;     ///< nullptr: the file exists but cannot be read
    const char* Expected; ///< the message after "<file>: "
    bool Exact = true;    ///< otherwise `Expected` is the message's start and `Also` must appear in it
    const char* Also = "";
    // Pairs of a path below the content root and the text to write there.
    std::vector<std::pair<const char*, const char*>> Others = {};
};

// Expected messages begin with the JSON path of the fault, counting array elements from 0:
// /children/0/components/0/m_Target is a field of the first component of the first child. A fault
// of the whole document has the path "/", while malformed JSON and an unreadable file have none. A
// reference is looked up from below the root object, so "C" in the object Bad is reported as
// 'Bad/C'.
const FaultCase FaultCases[] = {
    {"UnknownComponentType", R"({"name": "Bad", "components": [{"type": "TestNoSuchType"}]})",
     "/components/0/type: unknown component type 'TestNoSuchType'"},
    {"ComponentWithoutType", R"({"name": "Bad", "components": [{"m_Speed": 1}]})",
     R"(/components/0: expected {"type": "ComponentName", ...fields})"},
    {"UnknownField", R"({"name": "Bad", "components": [{"type": "TestGauge", "m_Sped": 1}]})",
     "/components/0/m_Sped: unknown field 'm_Sped' of TestGauge"},
    {"UnknownObjectKey", R"({"name": "Bad", "children": [{"name": "C", "colour": "red"}]})",
     "/children/0/colour: unknown key 'colour' of an object"},
    {"StringForAFloat", R"({"name": "Bad", "components": [{"type": "TestGauge", "m_Speed": "fast"}]})",
     "/components/0/m_Speed: expected a number"},
    {"NumberForABool", R"({"name": "Bad", "components": [{"type": "TestGauge", "m_On": 1}]})",
     "/components/0/m_On: expected true or false"},
    {"ShortArrayForAVector", R"({"name": "Bad", "components": [{"type": "TestGauge", "m_Offset": [1, 2]}]})",
     "/components/0/m_Offset: expected an array of 3 numbers"},
    {"LongArrayForAPosition", R"({"name": "Bad", "children": [{"name": "C", "position": [1, 2, 3, 4]}]})",
     "/children/0/position: expected an array of 3 numbers"},
    {"BrokenRef",
     R"({"name": "Bad", "children": [{"name": "C", "components": [{"type": "TestGauge", "m_Target": {"ref": "Nowhere"}}]}]})",
     "/children/0/components/0/m_Target: broken reference: no object at 'Nowhere'"},
    {"RefWithoutTheComponent",
     R"({"name": "Bad", "components": [{"type": "TestGauge", "m_Peer": {"ref": "C"}}], "children": [{"name": "C"}]})",
     "/components/0/m_Peer: broken reference: 'Bad/C' has no TestGauge"},
    {"MalformedRef", R"({"name": "Bad", "components": [{"type": "TestGauge", "m_Target": "C"}]})",
     R"(/components/0/m_Target: expected {"ref": "..."} or null)"},
    {"MissingAsset",
     R"({"name": "Bad", "components": [{"type": "TestGauge", "m_Data": {"asset": "Data/Missing"}}]})",
     "/components/0/m_Data: broken reference: no asset 'Data/Missing'"},
    {"AssetOfAnotherType",
     R"({"name": "Bad", "components": [{"type": "TestGauge", "m_Data": {"asset": "Prefabs/Good"}}]})",
     "/components/0/m_Data: broken reference: asset 'Prefabs/Good' is not a TestGaugeData",
     true,
     "",
     {{"Prefabs/Good.json", R"({"name": "Good"})"}}},
    {"BrokenAsset",
     R"({"name": "Bad", "components": [{"type": "TestGauge", "m_Data": {"asset": "Data/Broken"}}]})",
     "/components/0/m_Data: referenced asset 'Data/Broken' is broken (",
     false,
     "Data/Broken.json: /m_Level: expected a whole number",
     {{"Data/Broken.json", R"({"type": "TestGaugeData", "m_Level": "high"})"}}},
    {"MissingNestedTemplate", R"({"name": "Bad", "children": [{"template": "Prefabs/Missing"}]})",
     "/children/0/template: broken reference: no template 'Prefabs/Missing'"},
    {"NestedScene",
     R"({"name": "Bad", "children": [{"template": "Scenes/Level"}]})",
     "/children/0/template: 'Scenes/Level' is a scene, not a template",
     true,
     "",
     {{"Scenes/Level.json", R"({"objects": []})"}}},
    {"IncludesItself", R"({"name": "Bad", "children": [{"template": "Prefabs/Bad"}]})",
     "/children/0/template: ", false, "itself"},
    {"IncludesItselfThroughAnother",
     R"({"name": "Bad", "children": [{"template": "Prefabs/Loop"}]})",
     "/children/0/template: ",
     false,
     "itself",
     {{"Prefabs/Loop.json", R"({"name": "Loop", "children": [{"template": "Prefabs/Bad"}]})"}}},
    {"MalformedJson", R"({"name": "Bad", "children": [)", "malformed JSON", false, "line 1"},
    {"NotAnObject", R"([1, 2, 3])", "/: expected a JSON object"},
    {"UnknownDataAssetType", R"({"type": "TestNoSuchData"})",
     "/type: unknown data asset type 'TestNoSuchData'"},
    {"UnreadableFile", nullptr, "cannot be read"},
};

// gtest finds this by argument-dependent lookup when it prints a parameter; without it a failing
// row would be shown as a dump of the struct's bytes.
void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.Name;
}

class ContentErrorTest : public ::testing::TestWithParam<FaultCase>
{
protected:
    // gtest builds a new fixture for each row, so no row sees another's files. The folder is named
    // after the running test, and the slashes that parameterised names contain become underscores
    // there.
    ContentFolder m_Content;
};

/// Whether the file can be opened after its permissions were taken away (they are no bar to root).
bool Readable(const std::filesystem::path& file)
{
    // The constructor tries to open the file and the cast tells whether that worked; the temporary
    // stream closes at once.
    return static_cast<bool>(std::ifstream(file));
}
} // namespace

TEST_P(ContentErrorTest, IsReportedOnceNamingTheFileAndTheJsonPath)
{
    const FaultCase& c = GetParam();
    for (const auto& [path, text] : c.Others)
        m_Content.Write(path, text);
    // A row without JSON still gets a valid document, so the missing permission is the one thing
    // that can make its load fail.
    const std::filesystem::path file =
        m_Content.Write("Prefabs/Bad.json", c.Json ? c.Json : R"({"name": "Bad"})");
    if (!c.Json)
    {
        std::filesystem::permissions(file, std::filesystem::perms::none);
        if (Readable(file)) GTEST_SKIP() << "running with rights that read any file";
    }

    AssetDatabase database(m_Content.Root());
    // Stays empty when Load does not throw, so the size check below also ends the test in that
    // case, before messages[0] is read.
    std::vector<std::string> messages;
    try
    {
        database.Load("Prefabs/Bad");
        ADD_FAILURE() << "loaded without complaint";
    }
    catch (const ContentError& e)
    {
        messages = e.Messages();
        EXPECT_EQ(std::string(e.what()), messages.empty() ? std::string() : messages.front());
    }
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
    const std::string prefix = file.string() + ": ";
    if (c.Exact)
        EXPECT_EQ(messages[0], prefix + c.Expected);
    else
    {
        // Searching backwards from position 0 can match at index 0 alone, which makes this a
        // "starts with" check.
        EXPECT_EQ(messages[0].rfind(prefix + c.Expected, 0), 0u) << messages[0];
        EXPECT_NE(messages[0].find(c.Also), std::string::npos) << messages[0];
    }

    // A failed load fails the same way every time rather than handing out a half-read asset.
    try
    {
        database.Load("Prefabs/Bad");
        ADD_FAILURE() << "second load succeeded";
    }
    catch (const ContentError& e)
    {
        EXPECT_EQ(e.Messages(), messages);
    }

    // Read and parsed ahead on other threads (as the game starts), the file fails the same way.
    AssetDatabase ahead(m_Content.Root());
    // A separate database keeps the two loads above from influencing the result. DecodeAll itself
    // must not throw for the bad file; the error belongs to the Load that asks for it.
    ahead.DecodeAll();
    try
    {
        ahead.Load("Prefabs/Bad");
        ADD_FAILURE() << "loaded without complaint after decoding ahead";
    }
    catch (const ContentError& e)
    {
        EXPECT_EQ(e.Messages(), messages);
    }
}

// The row's name ends the test name, as in
// Faults/ContentErrorTest.IsReportedOnceNamingTheFileAndTheJsonPath/BrokenRef. gtest therefore
// needs the names to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Faults, ContentErrorTest, ::testing::ValuesIn(FaultCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.Name; });

// Three of the five files are faulty and give four messages: two from Twice.json, which shows that
// reading goes on after a component's first bad field, and one each from Level1.json and
// Gauge.json. The two remaining files must add nothing.
TEST(ValidateAllTest, ReportsEveryFaultOfEveryFileAtOnce)
{
    ContentFolder content;
    const auto twoFaults = content.Write("Prefabs/Twice.json", R"({"name": "Twice",
        "components": [{"type": "TestGauge", "m_Speed": true, "m_On": "yes"}]})");
    const auto deep = content.Write("Levels/Deep/Level1.json", R"({"name": "Level1",
        "children": [{"template": "Prefabs/Gone"}]})");
    // 1.5 is a valid JSON number, so this is refused for not being whole.
    const auto data = content.Write("Data/Gauge.json", R"({"type": "TestGaugeData", "m_Level": 1.5})");
    content.Write("Prefabs/Fine.json",
                  R"({"name": "Fine", "components": [{"type": "TestGauge", "m_Speed": 2}]})");
    content.Write("Levels/UsesFine.json",
                  R"({"name": "UsesFine", "children": [{"template": "Prefabs/Fine"}]})");

    AssetDatabase database(content.Root());
    std::vector<std::string> faults = database.ValidateAll();
    // Both lists are sorted, so the test does not depend on the order in which ValidateAll visits
    // files or fields.
    std::sort(faults.begin(), faults.end());
    std::vector<std::string> expected{
        data.string() + ": /m_Level: expected a whole number",
        deep.string() + ": /children/0/template: broken reference: no template 'Prefabs/Gone'",
        twoFaults.string() + ": /components/0/m_On: expected true or false",
        twoFaults.string() + ": /components/0/m_Speed: expected a number",
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(faults, expected);
    // Faults in other files must not spoil this database for a file that has none, even one that
    // nests another template.
    EXPECT_NE(database.Load<Template>("Levels/UsesFine"), nullptr);
}

TEST(ValidateAllTest, CleanContentHasNoFaults)
{
    ContentFolder content;
    content.Write("Prefabs/Fine.json",
                  R"({"name": "Fine", "components": [{"type": "TestGauge", "m_Speed": 2}]})");
    content.Write("Data/Gauge.json", R"({"type": "TestGaugeData", "m_Level": 3})");
    AssetDatabase database(content.Root());
    EXPECT_TRUE(database.ValidateAll().empty());
    EXPECT_EQ(database.Load<TestGaugeData>("Data/Gauge")->m_Level, 3);
}
