// Every broken content folder below is fed to both the game's start-up and tools/validate: each
// must refuse it with exit status 2 and name the same fault (file and JSON path), the game on one
// line. What validate calls sound the game must be able to play.
#include "Harness.h"
#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Json = nlohmann::json;

// Parses the file, lets the callback change the tree and writes it back. The layout is not kept,
// so text that Replace looks for may no longer match after an Edit of the same file.
void Edit(const fs::path& file, const std::function<void(Json&)>& change)
{
    Json json = Json::parse(ReadFile(file));
    change(json);
    std::ofstream(file, std::ios::binary) << json.dump(1);
}

// Overwrites the file. The folder must exist already, as it does in a copy of the content.
void Write(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

/// The text of `file` with its first `from` replaced by `to` (numbers nlohmann would not write).
void Replace(const fs::path& file, const std::string& from, const std::string& to)
{
    std::string text = ReadFile(file);
    const std::size_t at = text.find(from);
    // Stops a case from running on unbroken content when the shipped text has changed and the
    // phrase is gone. A fatal assertion leaves only this function; the test goes on, but is marked
    // as failed.
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    text.replace(at, from.size(), to);
    Write(file, text);
}

// Builds the text by hand, with no JSON tree of that depth in memory. Nested("name", 2) gives
// {"name": [[]]}.
std::string Nested(const std::string& key, int depth)
{
    return "{\"" + key + "\": " + std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']') + "}";
}

// Returns a reference into the tree, so assigning through it changes the node itself. The first
// component of the type wins, and a node without one throws, which keeps a case from silently
// changing nothing.
Json& ComponentOf(Json& node, const std::string& type)
{
    for (Json& component : node["components"])
        if (component["type"] == type) return component;
    throw std::runtime_error("no " + type);
}

struct Broken
{
    const char* Name;
    // Receives the content folder of a private copy and may delete or rewrite anything in it.
    std::function<void(const fs::path& content)> Break;
    /// Both the game's message and one of validate's lines hold every one of these.
    std::vector<std::string> Expected;
};

// Prints a case by name in test messages; a std::function has no readable form of its own.
std::ostream& operator<<(std::ostream& out, const Broken& b)
{
    return out << b.Name;
}

// Each case makes one fault and lists fragments of the message it must cause. A fragment is cut
// where the shipped file decides the text in between, such as the index of a component. Edit suits
// values that a JSON tree can hold; 1e400 does not fit a double, so such cases go through Replace.
const Broken Cases[] = {
    {"NoLevelOne",
     [](const fs::path& c) { fs::remove(c / "Levels/Level_01.json"); },
     {"no level is numbered 1"}},
    {"TwoLevelsWithOneNumber",
     [](const fs::path& c) { Edit(c / "Levels/Level_02.json", [](Json& j) { j["index"] = 1; }); },
     {"Level_02.json: /index: level number 1 is already used by"}},
    {"NoLevelsAtAll",
     [](const fs::path& c)
     {
         // Leaves the folder in place but empty, which is a different case from a missing folder.
         fs::remove_all(c / "Levels");
         fs::create_directories(c / "Levels");
     },
     {"Levels: no level is numbered 1", "no levels found"}},
    {"NoDefaultSkin",
     [](const fs::path& c) { fs::remove(c / "Skins/Vantor.json"); },
     {"no skin named 'Vantor'"}},
    {"NoDefaultBall",
     [](const fs::path& c) { fs::remove(c / "Balls/Ball_B0011.json"); },
     {"no ball named 'Ball_B0011'"}},
    {"SkinWithoutTemplate",
     [](const fs::path& c) { Edit(c / "Skins/Brisko.json", [](Json& j) { j.erase("m_Template"); }); },
     {"Skins/Brisko.json: /m_Template: a skin needs the template of its model"}},
    {"BallWithoutTemplate",
     [](const fs::path& c) { Edit(c / "Balls/Ball_B0012.json", [](Json& j) { j.erase("m_Template"); }); },
     {"Balls/Ball_B0012.json: /m_Template: a ball needs the template of its model"}},
    {"ReferenceHeightZero",
     [](const fs::path& c) { Edit(c / "Settings/Input.json", [](Json& j) { j["referenceHeight"] = 0; }); },
     {"Input.json: /referenceHeight: expected a number above 0"}},
    {"InputUnknownField",
     [](const fs::path& c) { Edit(c / "Settings/Input.json", [](Json& j) { j["bogus"] = 1; }); },
     {"Input.json: /bogus: unknown field"}},
    {"InputSensitivityInfiniteAsAFloat",
     [](const fs::path& c)
     { Replace(c / "Settings/Input.json", "\"sensitivity\": 3", "\"sensitivity\": 1e39"); },
     {"Input.json: /axes/0/sensitivity: expected a number above 0"}},
    {"FillRateAboveOne",
     [](const fs::path& c)
     { Edit(c / "Settings/Services.json", [](Json& j) { j["desktopAds"]["fillRate"] = 1.5; }); },
     {"Services.json: /desktopAds/fillRate: expected a number from 0 to 1"}},
    {"NegativeAdLatency",
     [](const fs::path& c)
     { Edit(c / "Settings/Services.json", [](Json& j) { j["desktopAds"]["loadLatency"] = -1; }); },
     {"Services.json: /desktopAds/loadLatency: expected a number from 0"}},
    {"KeyOfTheWrongForm",
     [](const fs::path& c)
     { Edit(c / "Settings/Services.json", [](Json& j) { j["keys"]["Tenjin_API_KEY"] = "abc"; }); },
     {"Services.json: /keys/Tenjin_API_KEY: expected 32 uppercase letters or digits"}},
    {"KeyMissing",
     [](const fs::path& c)
     { Edit(c / "Settings/Services.json", [](Json& j) { j["keys"].erase("ApplovinMax_MaxSdkKey"); }); },
     {"Services.json: /keys/ApplovinMax_MaxSdkKey: missing"}},
    {"NegativeSpeed",
     [](const fs::path& c) { Replace(c / "Prefabs/Player.json", "\"m_Speed\": 3", "\"m_Speed\": -3"); },
     {"Player.json: /components/", "/m_Speed: expected a number above 0"}},
    {"RotationSpeedInfiniteAsAFloat",
     [](const fs::path& c)
     { Replace(c / "Prefabs/Player.json", "\"m_RotationSpeed\": 300", "\"m_RotationSpeed\": 1e39"); },
     {"Player.json: /components/", "/m_RotationSpeed: expected a finite number"}},
    {"StartPositionInfiniteAsAFloat",
     [](const fs::path& c)
     {
         // The value 1e39 is an ordinary double and is written without trouble. It becomes
         // infinite only when narrowed to a float, whose largest value is about 3.4e38.
         Edit(c / "Prefabs/Levels/Level_01.json",
              [](Json& j)
              {
                  for (Json& child : j["children"])
                      if (child["name"] == "Start") child["position"] = {0, 0, 1e39};
              });
     },
     {"Level_01.json: /children/", "/position: expected an array of 3 finite numbers"}},
    {"NegativeZoneSize",
     [](const fs::path& c)
     {
         Edit(c / "Prefabs/KickingZone.json",
              [](Json& j) {
                  ComponentOf(j, "BoxCollider")["size"] = {8, -2, 1.5};
              });
     },
     {"KickingZone.json: /components/0/size: expected a number above 0"}},
    {"NumberBeyondADoubleInALevel",
     [](const fs::path& c) { Replace(c / "Levels/Level_02.json", "\"index\": 2", "\"index\": 1e400"); },
     {"Level_02.json: /index: the number 1e400 is out of range"}},
    {"NumberBeyondADoubleInSettings",
     [](const fs::path& c)
     { Replace(c / "Settings/Input.json", "\"referenceHeight\": 960", "\"referenceHeight\": 1e400"); },
     {"Input.json: /referenceHeight: the number 1e400 is out of range"}},
    {"DeepSettings",
     [](const fs::path& c) { Write(c / "Settings/Application.json", Nested("identifier", 100000)); },
     {"Application.json: /identifier/0/0/0", "nested more than 64 levels deep"}},
    {"DeepPrefab",
     [](const fs::path& c) { Write(c / "Prefabs/Brush.json", Nested("name", 100000)); },
     {"Brush.json: /name/0/0/0", "nested more than 64 levels deep"}},
    {"LongAssetReference",
     [](const fs::path& c)
     {
         // The path comes to 308 characters, 8 for the folder part and 300 after it, against a
         // limit of 255.
         Edit(c / "Levels/Level_03.json",
              [](Json& j) { j["levelObjectTemplate"]["asset"] = "Prefabs/" + std::string(300, 'a'); });
     },
     {"Level_03.json: /levelObjectTemplate: an asset path has at most 255 characters"}},
    {"GltfViewOffsetThatWrapsRound",
     [](const fs::path& c)
     {
         // This offset is 2^64 - 16. Adding a view length of 16 or more wraps round to a small
         // number in 64 bits, so a plain test of offset plus length against the buffer size would
         // let it through.
         Edit(c / "Models/Ball_B0011.gltf",
              [](Json& j) { j["bufferViews"][0]["byteOffset"] = 18446744073709551600ull; });
     },
     {"Ball_B0011.gltf: /bufferViews/0: the buffer view runs past the end of its buffer"}},
    {"GltfHugeCount",
     [](const fs::path& c) {
         // The count is 2^62 + 1. At 12 bytes for a position of three floats the product is 3 *
         // 2^64 + 12, which leaves only 12 in 64 bits and would seem to fit in any buffer.
         Edit(c / "Models/Ball_B0011.gltf",
              [](Json& j) { j["accessors"][0]["count"] = 4611686018427387905ull; });
     },
     {"Ball_B0011.gltf: /meshes/0/primitives/0/attributes/POSITION: the accessor's data runs past"}},
    {"GltfNumberBeyondADouble",
     [](const fs::path& c) { Replace(c / "Models/Ball_B0011.gltf", "-0.10774", "1e400"); },
     {"Ball_B0011.gltf: /accessors/0/min/0: the number 1e400 is out of range"}},
    {"NoScene",
     [](const fs::path& c) { fs::remove(c / "Scenes/Game.json"); },
     {"Game.json: the scene file is missing"}},
    {"ClipEventNamingNoBusEvent",
     [](const fs::path& c)
     { Replace(c / "Animations/Kick.gltf", "\"OnAnimatorKickStart\"", "\"OnAnimatorKikStart\""); },
     {"Kick.gltf: /animations/0/extras/events/0/string: ExecuteEvent takes one of OnAnimatorKickStart, "
      "OnAnimatorKickComplete, not 'OnAnimatorKikStart'"}},
};

// Needs no set-up of its own, since each test makes a scratch folder named after its case.
class ContentRulesTest : public ::testing::TestWithParam<Broken>
{
};

// The parts may stand in any order and may overlap. An empty list is held by any text, so a case
// without fragments would check only the exit status.
bool HoldsAll(const std::string& text, const std::vector<std::string>& parts)
{
    return std::all_of(parts.begin(), parts.end(),
                       [&](const std::string& part) { return text.find(part) != std::string::npos; });
}
} // namespace

// Copies the shipped content, breaks the copy, and runs both programs on it as separate processes,
// comparing only their exit status and printed text.
TEST_P(ContentRulesTest, TheGameAndTheValidatorRefuseItAlike)
{
    const Broken& broken = GetParam();
    const fs::path dir = ScratchFolder(std::string("rules-") + broken.Name);
    const fs::path content = dir / "content";
    fs::copy(fs::path(GOALRUSH_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    broken.Break(content);

    // One headless frame is enough, because the refusal is expected during start-up. The data
    // folder is placed in the scratch folder too, away from a player's real data.
    const RunResult game = RunGame("--headless --frames 1 --content '" + content.string() + "' --data '" +
                                       (dir / "data").string() + "'",
                                   dir);
    EXPECT_EQ(game.Status, 2) << game.Stderr;
    // Counts newlines, so the whole of the error output must be a single finished line. Any
    // further log line there fails the case.
    EXPECT_EQ(std::count(game.Stderr.begin(), game.Stderr.end(), '\n'), 1) << game.Stderr;
    EXPECT_TRUE(HoldsAll(game.Stderr, broken.Expected)) << game.Stderr;

    const RunResult validate = RunProgram(ValidateBinary(), "'" + content.string() + "'", dir);
    EXPECT_EQ(validate.Status, 2) << validate.Stdout;
    std::istringstream lines(validate.Stdout);
    // One fault may lead validate to report several lines. It is enough that one of them names the
    // fault, but that line must hold all the fragments; pieces spread over different lines do not
    // count.
    bool named = false;
    for (std::string line; std::getline(lines, line);)
        named = named || HoldsAll(line, broken.Expected);
    EXPECT_TRUE(named) << validate.Stdout;
    fs::remove_all(dir);
}

// The name function makes a case show up as Broken/ContentRulesTest with its own name at the end,
// so case names must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Broken, ContentRulesTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Broken>& info)
                         { return std::string(info.param.Name); });

// The counterpart to the broken cases: without it, programs that refuse everything would pass them
// all. The game gets no content path here, so its default content folder is covered as well.
TEST(ContentRulesTest, TheShippedContentIsSoundToBoth)
{
    const fs::path dir = ScratchFolder("rules-shipped");
    const fs::path content = fs::path(GOALRUSH_SOURCE_DIR) / "content";
    const RunResult validate = RunProgram(ValidateBinary(), "'" + content.string() + "'", dir);
    EXPECT_EQ(validate.Status, 0) << validate.Stdout;
    const RunResult game = RunGame("--headless --frames 1 --data '" + (dir / "data").string() + "'", dir);
    EXPECT_EQ(game.Status, 0) << game.Stderr;
}
