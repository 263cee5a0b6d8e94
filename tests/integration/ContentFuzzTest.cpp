// Seeded mutations of every kind of file the game reads (a model, a clip, an animator, templates,
// data assets, the settings, an input timeline), each fed to the loader the game uses for it.
// Every one must end as "sound" (exit 0) or as a ContentError naming its file (exit 2): never any
// other exception, a crash, or (in the asan preset) a sanitizer report.
#include "engine/app/Settings.h"
#include "engine/app/Startup.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentRules.h"
#include "engine/core/Log.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/ContentError.h"
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The game's own content in the source tree. It is only read here: each test changes a copy of its
// own under the temporary folder.
const fs::path Shipped = fs::path(GOALRUSH_SOURCE_DIR) / "content";

// Reads the file whole, as raw bytes. A file that cannot be opened gives an empty string, not an
// error, so a wrong path shows up only when a loader gets the empty text.
std::string Read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Overwrites the file, making its folders first. The unnamed stream is destroyed, and so flushed
// and closed, at the end of its statement, which lets a loader called next see the complete text.
void Write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

/// Where the values of a JSON text are: numbers, strings, and the starts of any value.
struct Tokens
{
    std::vector<std::pair<std::size_t, std::size_t>> Numbers; // offset, length
    std::vector<std::pair<std::size_t, std::size_t>> Strings; // quotes included
    std::vector<std::size_t> Values;                          // offsets where a value begins
};

// Walks the text once without parsing it, so text that is not valid JSON can be scanned too.
// Object keys are strings as well and count as values, which lets a mutation damage a field's
// name. For {"a": -3} it records a string at offset 1 of length 3, a number at offset 6 of length
// 2, and values at offsets 0, 1 and 6.
Tokens Scan(const std::string& text)
{
    Tokens tokens;
    for (std::size_t i = 0; i < text.size();)
    {
        const char c = text[i];
        if (c == '"')
        {
            std::size_t end = i + 1;
            while (end < text.size() && text[end] != '"')
                end += text[end] == '\\' ? 2 : 1;
            // An escape skips two characters, so a backslash at the very end carries the offset
            // past the text. The clamp keeps the recorded span inside it.
            end = std::min(end + 1, text.size());
            tokens.Strings.emplace_back(i, end - i);
            tokens.Values.push_back(i);
            i = end;
        }
        else if (c == '-' || (c >= '0' && c <= '9'))
        {
            std::size_t end = i + 1;
            while (end < text.size() && std::strchr("0123456789.eE+-", text[end]))
                ++end;
            tokens.Numbers.emplace_back(i, end - i);
            tokens.Values.push_back(i);
            i = end;
        }
        else
        {
            // One letter is enough to spot true, false and null. No later letter of those words is
            // t, f or n, so each word is recorded once.
            if (c == '[' || c == '{' || c == 't' || c == 'f' || c == 'n') tokens.Values.push_back(i);
            ++i;
        }
    }
    return tokens;
}

/// One mutation of a JSON text, drawn from what a hostile tester tries: numbers beyond a double,
/// a float, an int or a size; wrong signs; odd strings and paths; the wrong kind of value; deep
/// nesting; and plain byte damage.
class Mutator
{
public:
    explicit Mutator(std::uint32_t seed) : m_Rng(seed) {}

    // Picks one of six kinds of change with equal chance and returns a changed copy. The result
    // can equal the input, for instance when no number is drawn in case 4, so a caller must accept
    // a sound load as well as a refusal.
    std::string Mutate(const std::string& text)
    {
        const Tokens tokens = Scan(text);
        switch (Pick(6))
        {
        case 0:
            if (!tokens.Numbers.empty()) return Replace(text, PickOf(tokens.Numbers), PickOf(Numbers()));
            break;
        case 1:
            if (!tokens.Strings.empty()) return Replace(text, PickOf(tokens.Strings), PickOf(Strings()));
            break;
        case 2:
            if (!tokens.Values.empty()) return ReplaceValue(text, PickOf(tokens.Values), PickOf(Kinds()));
            break;
        case 3:
            if (!tokens.Values.empty())
            {
                // Seventy levels lie just beyond a modest nesting limit, while 20000 put a strain
                // on any reader that recurses once per level.
                const std::size_t depth = Pick(2) ? 70 : 20000;
                return ReplaceValue(text, PickOf(tokens.Values),
                                    std::string(depth, '[') + "1" + std::string(depth, ']'));
            }
            break;
        case 4:
            if (!tokens.Numbers.empty())
            {
                // Several numbers at once: offsets and counts go wrong together.
                std::string mutated = text;
                // Binding the reference to a member of the temporary keeps the whole scan alive
                // until the block ends. The loop runs from the last number to the first, because a
                // replacement of another length shifts only what follows it, and the offsets still
                // to be used stay right.
                const auto& numbers = Scan(mutated).Numbers;
                for (std::size_t i = numbers.size(); i-- > 0;)
                    if (Pick(8) == 0) mutated = Replace(mutated, numbers[i], PickOf(Numbers()));
                return mutated;
            }
            break;
        default:
            break;
        }
        // Reached by the sixth choice, and also when the chosen kind finds no number, string or
        // value to work on.
        return Damage(text);
    }

private:
    // Uniform over 0 to n - 1. The caller must pass at least 1, since n - 1 would wrap round for
    // 0; that is why Mutate and Damage test for empty input first.
    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_Rng); }
    // Returns a reference into the given vector. When that vector is a temporary, as with
    // Strings(), the reference lasts only to the end of the full expression, which is long enough
    // for Replace to copy it.
    template <class T> const T& PickOf(const std::vector<T>& from) { return from[Pick(from.size())]; }

    static const std::vector<std::string>& Numbers()
    {
        // Kept as text, because several of these could not survive a trip through a C++ number:
        // 1e400 is beyond a double and 1e39 beyond a float. Others sit at or just past the limits
        // of 8, 32 and 64 bits. 4611686018427387905 is 2^62 + 1, so multiplying it by 4 in 64 bits
        // leaves just 4.
        static const std::vector<std::string> numbers = {"1e400",
                                                         "-1e400",
                                                         "1e39",
                                                         "-1e39",
                                                         "-3",
                                                         "0",
                                                         "-0",
                                                         "1e-400",
                                                         "0.5",
                                                         "3.5",
                                                         "255",
                                                         "256",
                                                         "2147483647",
                                                         "2147483648",
                                                         "-2147483649",
                                                         "4294967295",
                                                         "4294967297",
                                                         "9223372036854775807",
                                                         "9223372036854775808",
                                                         "18446744073709551615",
                                                         "18446744073709551600",
                                                         "4611686018427387905",
                                                         "500000000",
                                                         "-1",
                                                         "1e308",
                                                         "12345678901234567890123"};
        return numbers;
    }
    // Each entry carries its own quotes, because the span it replaces includes them. Among them
    // are an empty name, names too long for a path, paths that leave the content folder, and names
    // of real assets that may be of the wrong kind for the field they land in.
    std::vector<std::string> Strings() const
    {
        return {"\"\"",
                "\"" + std::string(300, 'a') + "\"",
                "\"Prefabs/" + std::string(260, 'b') + "\"",
                "\"../../etc/passwd\"",
                "\"/etc/passwd\"",
                "\"Models/Ball_B0011#Mesh0\"",
                "\"Models/Ball_B0011#Nothing\"",
                "\"Prefabs/KickingZone\"",
                "\"Levels/Level_01\"",
                "\"Scenes/Game\"",
                "\"#\"",
                "\"\\u0000\"",
                "\"data:application/octet-stream;base64,AAAA\"",
                "\"data:application/octet-stream;base64,\"",
                "\"CUBICSPLINE\"",
                "\"translation\"",
                "\"weights\""};
    }
    static const std::vector<std::string>& Kinds()
    {
        // Covers null, a boolean, objects, arrays, a string and a number, so a field of one kind
        // is likely to meet another. The last two objects look like an asset or node reference but
        // hold a wrong type or an unknown name.
        static const std::vector<std::string> kinds = {
            "null",     "true", "{}", "[]", "[1, 2]", "{\"asset\": 1}", "{\"ref\": \"Nowhere\"}",
            "\"text\"", "-7"};
        return kinds;
    }

    // The span must come from a scan of this same text, since the offsets mean nothing in another
    // one.
    static std::string Replace(const std::string& text, std::pair<std::size_t, std::size_t> span,
                               const std::string& with)
    {
        return text.substr(0, span.first) + with + text.substr(span.first + span.second);
    }

    /// Replaces the whole value starting at `at` (a scalar, or a balanced array or object).
    static std::string ReplaceValue(const std::string& text, std::size_t at, const std::string& with)
    {
        // Finds one past the end of the value. In {"a": [1, 2]} the array at offset 6 ends at 12,
        // so putting null there gives {"a": null}.
        std::size_t end = at;
        if (text[at] == '[' || text[at] == '{')
        {
            // Both kinds of bracket share one depth count, and brackets inside strings are
            // ignored. If the text never closes the value, the loop runs to the end and everything
            // from the start of the value is replaced.
            int depth = 0;
            bool inString = false;
            for (; end < text.size(); ++end)
            {
                const char c = text[end];
                if (inString)
                {
                    if (c == '\\')
                        ++end;
                    else if (c == '"')
                        inString = false;
                }
                else if (c == '"')
                    inString = true;
                else if (c == '[' || c == '{')
                    ++depth;
                else if ((c == ']' || c == '}') && --depth == 0)
                {
                    ++end;
                    break;
                }
            }
        }
        else if (text[at] == '"')
        {
            end = at + 1;
            while (end < text.size() && text[end] != '"')
                end += text[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, text.size());
        }
        else
            while (end < text.size() && !std::strchr(",]}\n ", text[end]))
                ++end;
        return text.substr(0, at) + with + text.substr(std::min(end, text.size()));
    }

    // Works on bytes, blind to JSON. Truncation always drops at least one byte, an erase takes one
    // to eight and stops at the end of the text, and an overwrite may happen to write the byte
    // that was there already.
    std::string Damage(std::string text)
    {
        if (text.empty()) return "{";
        switch (Pick(4))
        {
        case 0:
            text.resize(Pick(text.size()));
            break;
        case 1:
            text.erase(Pick(text.size()), 1 + Pick(8));
            break;
        case 2:
            // The literal holds 11 characters, and the argument of Pick must match that count if
            // one is added or removed.
            text.insert(Pick(text.size()), 1, "{}[]\",:0-e\\"[Pick(11)]);
            break;
        default:
            text[Pick(text.size())] = static_cast<char>(Pick(256));
            break;
        }
        return text;
    }

    // The one source of chance for every choice above. An extra draw anywhere changes all later
    // mutations of the same seed.
    std::mt19937 m_Rng;
};

/// One kind of file, the path it lives at in the scratch content, and the loader that reads it.
struct Target
{
    // Must be unique and made of letters, digits or underscores: it becomes part of the test's
    // name and of the scratch folder's name, and it seeds the mutator.
    const char* Name;
    const char* Path; ///< below the scratch content folder
    enum class Reader
    {
        Asset,    ///< AssetDatabase::Load of the file (and whatever it refers to)
        Settings, ///< the settings and every content rule, as validate runs them
        Timeline, ///< an --input timeline
    } By;
};

const Target Targets[] = {
    {"Model", "Models/Ball_B0011.gltf", Target::Reader::Asset},
    {"Clip", "Animations/TutorialHandSwipe.gltf", Target::Reader::Asset},
    {"Animator", "Animators/Defender.json", Target::Reader::Asset},
    {"ModelTemplate", "Prefabs/Balls/Ball_B0011.json", Target::Reader::Asset},
    {"BallData", "Balls/Ball_B0011.json", Target::Reader::Asset},
    {"LevelData", "Levels/Level_01.json", Target::Reader::Asset},
    {"LevelTemplate", "Prefabs/Levels/Level_01.json", Target::Reader::Asset},
    {"InputSettings", "Settings/Input.json", Target::Reader::Settings},
    {"ServicesSettings", "Settings/Services.json", Target::Reader::Settings},
    {"Timeline", "input.json", Target::Reader::Timeline},
};

// Lets the test framework print the parameter by name in its messages instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const Target& target)
{
    return out << target.Name;
}

constexpr int MutationsPerTarget = 300;

class ContentFuzzTest : public ::testing::TestWithParam<Target>
{
protected:
    void SetUp() override
    {
        // The process id and the target's name keep test processes that run at the same time out
        // of each other's folders.
        m_Root = fs::temp_directory_path() /
                 ("goalrush-fuzz-" + std::to_string(getpid()) + "-" + std::string(GetParam().Name));
        fs::remove_all(m_Root);
        // A small content folder of the game's own files, so each load is quick: one ball, one
        // clip that the animator's states all play, a level laid out by a goal, a start spot and
        // the kicking zone.
        for (const char* file :
             {"Models/Ball_B0011.gltf", "Animations/TutorialHandSwipe.gltf", "Prefabs/Balls/Ball_B0011.json",
              "Balls/Ball_B0011.json", "UI/Icons/Ball_B0011.json", "UI/Icons/Ball_B0011.png",
              "Levels/Level_01.json", "Prefabs/KickingZone.json", "Settings/Input.json",
              "Settings/Services.json", "Settings/Physics.json", "Settings/Application.json"})
        {
            fs::create_directories((m_Root / file).parent_path());
            fs::copy_file(Shipped / file, m_Root / file);
        }
        // Only one clip is copied, so every clip path in the controller is pointed at it. A path
        // such as Animations/Run becomes Animations/TutorialHandSwipe; without this the unmutated
        // animator would refer to clips that are not in the folder.
        Write(m_Root / "Animators/Defender.json",
              std::regex_replace(Read(Shipped / "Animators/Defender.json"),
                                 std::regex("Animations/[A-Za-z_0-9]+"), "Animations/TutorialHandSwipe"));
        Write(m_Root / "Prefabs/Levels/Level_01.json", R"({"name": "Level_01",
  "components": [{"type": "LevelObject", "m_Start": {"ref": "Start"}, "m_Goal": {"ref": "Goal"}}],
  "children": [
    {"name": "Start", "position": [0, 0, 0], "rotation": [0, 0, 0]},
    {"name": "Goal", "position": [0, 1.2, 33.1], "scale": 1,
     "components": [{"type": "BoxCollider", "isTrigger": true, "size": [7.3, 2.4, 1.57]}, {"type": "SoccerGoal"},
                    {"type": "AudioSource", "volume": 0.5, "pitch": 1}]},
    {"template": "Prefabs/KickingZone", "name": "Zone", "layer": 3, "active": false, "position": [0, 1, 22]}]})");
        Write(m_Root / "input.json", R"({"events": [
  {"t": 0.5, "pointer": "down", "x": 0.5, "y": 0.8}, {"t": 0.9, "pointer": "move", "x": 0.6, "y": 0.8},
  {"t": 1.0, "pointer": "up", "x": 0.6, "y": 0.7}, {"t": 2.0, "key": "right", "down": true},
  {"t": 2.5, "key": "right", "down": false}]})");
        // Hundreds of refused loads would otherwise flood the test output. TearDown turns the echo
        // on again for later tests.
        engine::Log::SetEchoToStderr(false);
        engine::Prefs::OpenInMemory();
    }

    void TearDown() override
    {
        fs::remove_all(m_Root);
        engine::Log::SetEchoToStderr(true);
    }

    /// 0 when the file reads as sound, 2 when it is refused as bad content; anything else fails.
    int Load(const Target& target)
    {
        // Only a ContentError is turned into a status. Any other exception passes through to the
        // test, which reports it as a failure together with the mutation that caused it.
        try
        {
            switch (target.By)
            {
            case Target::Reader::Asset:
            {
                // A new database for every call, so nothing loaded from an earlier mutation can
                // stand in for the file just written.
                engine::AssetDatabase assets(m_Root);
                std::string path = target.Path;
                // Assets are named without their extension: Models/Ball_B0011.gltf is loaded as
                // Models/Ball_B0011.
                path = path.substr(0, path.rfind('.'));
                assets.Load(path);
                return 0;
            }
            case Target::Reader::Settings:
            {
                // Loads the whole folder, so a fault in the one mutated file is met along with its
                // intact neighbours. The order is settings, then start-up, then the rules.
                engine::Settings::Load(m_Root / "Settings");
                engine::Startup::RunBeforeSceneLoad();
                // Only the settings and the rules: no other asset lives in this folder.
                engine::AssetDatabase assets(m_Root / "Settings");
                return engine::ContentRules::Check(assets).empty() ? 0 : 2;
            }
            case Target::Reader::Timeline:
                engine::ScriptedInputSource::FromFile(m_Root / target.Path);
                return 0;
            }
        }
        catch (const engine::ContentError& e)
        {
            m_LastFault = e.what();
            EXPECT_FALSE(e.Messages().empty());
            // Damage can put any byte into the text, a newline included, and a message that quotes
            // such text must still fit on one line.
            for (const std::string& message : e.Messages())
                EXPECT_EQ(message.find('\n'), std::string::npos) << "one line each";
            return 2;
        }
        return -1;
    }

    fs::path m_Root;
    std::string m_LastFault;
};
} // namespace

// First proves that the intact file gives the expected status, then writes each mutation over the
// same scratch file and loads it. Besides the single outcomes it counts the refusals, so that a
// run in which nearly everything loads does not pass unnoticed.
TEST_P(ContentFuzzTest, EveryMutationIsSoundOrRefusedNeverACrash)
{
    const Target& target = GetParam();
    const fs::path file = m_Root / target.Path;
    const std::string original = Read(file);
    ASSERT_EQ(Load(target), target.By == Target::Reader::Settings ? 2 : 0)
        << "the unmutated file (the settings alone lack a catalogue, so the rules refuse them): "
        << m_LastFault;

    // Seeded per target: a failure names its mutation, and a rerun meets it again.
    Mutator mutator(static_cast<std::uint32_t>(std::hash<std::string>{}(target.Name)));
    int refused = 0;
    for (int i = 0; i < MutationsPerTarget; ++i)
    {
        // Always starts from the intact text, so damage does not pile up from one round to the
        // next. Mutation i still depends on all draws before it, and since std::hash and the
        // distribution are left to the standard library, its number is repeatable only with the
        // same library.
        const std::string mutated = mutator.Mutate(original);
        Write(file, mutated);
        int status = -1;
        try
        {
            status = Load(target);
        }
        catch (const std::exception& e)
        {
            // The text is cut to 400 characters because the deeply nested mutations are more than
            // 40000 long. The status stays -1 here, so the check below fails as well.
            ADD_FAILURE() << "mutation " << i << " escaped as " << e.what() << ":\n"
                          << mutated.substr(0, 400);
        }
        EXPECT_TRUE(status == 0 || status == 2) << "mutation " << i << ":\n" << mutated.substr(0, 400);
        refused += status == 2 ? 1 : 0;
    }
    // With 300 mutations at least 31 must be refused.
    EXPECT_GT(refused, MutationsPerTarget / 10) << "the mutations reach the checks";
    Write(file, original);
}

INSTANTIATE_TEST_SUITE_P(Files, ContentFuzzTest, ::testing::ValuesIn(Targets),
                         [](const ::testing::TestParamInfo<Target>& info)
                         { return std::string(info.param.Name); });
