/*
 * Runs the game through RunGame with one command line after another and checks what a caller gets:
 * the exit status, the text on stderr and the files written. A completed run exits 0; a refused
 * argument, scene, timeline or output path exits 2, with a message that names the trouble. Runs
 * meant to get past the arguments are given a data folder inside the test's own scratch folder, so
 * that they start without saved progress from elsewhere.
 */
#include "Harness.h"
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Counts newline characters, not pieces of text: a message without its closing newline gives 0, so
// a count of 1 also proves that the line was ended.
std::size_t Lines(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}
} // namespace

TEST(CommandLineTest, TheSceneLoadsHeadlessAndACleanRunExitsZero)
{
    const auto dir = ScratchFolder("clean");
    const RunResult run = RunGame("--headless --frames 120 --data '" + (dir / "data").string() + "'", dir);
    EXPECT_EQ(run.Status, 0) << run.Stderr;
    // Nothing in this test creates the data folder or the file, so finding it shows that the run
    // stored its preferences where --data pointed.
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "prefs.sqlite3"));
}

// The start-up report is one line per run, at the first frame, whose phases add up to the total
// it gives, then the time the end took after the last frame.
TEST(CommandLineTest, TheStartupReportNamesEachPhaseAndTheEnd)
{
    const auto dir = ScratchFolder("startup");
    const RunResult run =
        RunGame("--headless --frames 30 --startup-report --data '" + (dir / "data").string() + "'", dir);
    ASSERT_EQ(run.Status, 0) << run.Stderr;
    const std::size_t at = run.Stderr.find("startup:");
    ASSERT_NE(at, std::string::npos) << run.Stderr;
    EXPECT_EQ(run.Stderr.find("startup:", at + 1), std::string::npos) << "one report a run";
    // Cut at the newline so that the searches below cannot match text from a later line. If there
    // is no newline, the length wraps to a huge number and substr simply takes the rest.
    const std::string line = run.Stderr.substr(at, run.Stderr.find('\n', at) - at);
    double sum = 0.0;
    // The trailing space puts the number directly after the match. "first frame " also begins
    // "first frame shown ", so this relies on the phase standing before the total in the line; the
    // other way round, stod would meet "shown" and throw.
    for (const char* phase : {"command line ", "application ", "content and scene ", "first frame "})
    {
        const std::size_t p = line.find(phase);
        ASSERT_NE(p, std::string::npos) << phase << " missing from: " << line;
        sum += std::stod(line.substr(p + std::string(phase).size()));
    }
    const std::size_t shown = line.find("first frame shown ");
    ASSERT_NE(shown, std::string::npos) << line;
    // 18 is the length of "first frame shown ". The tolerance leaves room for rounding in the
    // printed figures, whose errors add up over four phases.
    EXPECT_NEAR(std::stod(line.substr(shown + 18)), sum, 0.5) << line;
    EXPECT_NE(run.Stderr.find("shutdown: "), std::string::npos) << run.Stderr;
}

// --fps 30 plays two seconds of game time in 60 frames, and --trace-poses writes where the
// footballer and the ball are every quarter second of it, with a digest of the whole scene that
// is the same when the same run is played again (what tells that a change played alike).
TEST(CommandLineTest, FramesPerSecondAndThePoseTrace)
{
    const auto dir = ScratchFolder("fps-poses");
    // Plays the same two seconds and returns the whole trace as text. Each name gets its own data
    // folder, since a second run on the first one's saved data would not start from the same
    // state.
    const auto play = [&](const std::string& name)
    {
        const RunResult run =
            RunGame("--headless --fps 30 --seconds 2 --trace-poses --trace '" + (dir / name).string() +
                        "' --data '" + (dir / (name + "-data")).string() + "'",
                    dir);
        EXPECT_EQ(run.Status, 0) << run.Stderr;
        std::ifstream in(dir / name);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string trace = play("trace.jsonl");
    EXPECT_EQ(play("again.jsonl"), trace) << "the same run played again differs";
    std::istringstream in(trace);
    std::vector<nlohmann::json> poses;
    std::int64_t lastFrame = 0;
    for (std::string line; std::getline(in, line);)
    {
        const auto json = nlohmann::json::parse(line);
        // Taken over every kind of line, not just the poses, so that no event may lie beyond the
        // 60 frames that 2 s at 30 frames a second allow.
        lastFrame = std::max<std::int64_t>(lastFrame, json["frame"].get<std::int64_t>());
        if (json["ev"] == "pose") poses.push_back(json);
    }
    EXPECT_LE(lastFrame, 60);
    ASSERT_GE(poses.size(), 7u);
    for (std::size_t i = 0; i < poses.size(); ++i)
    {
        const auto& pose = poses[i];
        // Pose i is due at 0.25 * i, which need not fall on a frame: 0.25 s is 7.5 frames, so pose
        // 1 can come at 7/30 = 0.233 or 8/30 = 0.267. One frame of tolerance admits both, and the
        // 1e-6 absorbs floating-point error.
        EXPECT_NEAR(pose["t"].get<double>(), 0.25 * static_cast<double>(i), 1.0 / 30.0 + 1e-6);
        ASSERT_EQ(pose["player"].size(), 3u);
        ASSERT_EQ(pose["ball"].size(), 3u);
        EXPECT_TRUE(pose["yaw"].is_number());
        EXPECT_NEAR(pose["ball"][1].get<double>(), 0.11, 1e-3) << "the waiting ball rests on the ground";
        ASSERT_EQ(pose["state"].get<std::string>().size(), 16u);
        // The characters idle and the menu breathes while the ball waits: the scene is never still.
        if (i > 0)
        {
            EXPECT_NE(pose["state"], poses[i - 1]["state"]);
        }
    }
}

TEST(CommandLineTest, BadArgumentsExitTwoWithOneLine)
{
    const auto dir = ScratchFolder("args");
    // Each entry is appended to --headless and has to fail by itself. They cover an unknown
    // option, a value that is absent, malformed or out of range, and options that do not go
    // together, such as --frames with --seconds.
    const char* cases[] = {
        "--bogus", "--frames", "--frames -1", "--frames 10 --seconds 2", "--seconds abc", "--bot fly",
        "--levels 0", "--screenshot x.png", "--content /nonexistent/folder", "--fps 0", "--fps 2.5",
        "--fps 100000",
        // Out of range is refused rather than cut down to an int (2147483648 played
        // nothing, 4294967297 one level); an empty folder is not the default one.
        "--levels 2147483648", "--levels 4294967297", "--data ''", "--content ''", "--input ''",
        // Shots are counted for the clumsy bot only, and within reason.
        "--bot clumsy --attempts 0", "--bot clumsy --attempts 99999", "--bot win --attempts 5"};
    for (const char* args : cases)
    {
        const RunResult run = RunGame(std::string("--headless ") + args, dir);
        EXPECT_EQ(run.Status, 2) << args;
        EXPECT_EQ(Lines(run.Stderr), 1u) << args << ": " << run.Stderr;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(run.Stderr.rfind("goalrush: ", 0), 0u) << run.Stderr;
    }
}

TEST(CommandLineTest, BadContentExitsTwoNamingTheFileAndPath)
{
    const auto dir = ScratchFolder("content");
    std::filesystem::create_directories(dir / "content" / "Scenes");
    const std::string content =
        "--content '" + (dir / "content").string() + "' --data '" + (dir / "data").string() + "'";
    struct Case
    {
        const char* Scene;
        const char* Expected;
    };
    // The expected path leads to the exact element, with indexes from 0. The third case uses a
    // known component type, so the loader gets past the type and has to object to the field; the
    // second breaks off in mid-array, where there is no element to name.
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "NoSuchType"}]}]})",
         "Game.json: /objects/0/components/0/type: unknown component type 'NoSuchType'"},
        {R"({"objects": [)", "Game.json: malformed JSON"},
        {R"({"objects": [{"name": "A", "components": [{"type": "MonetizationInitializer", "m_Objects": 1}]}]})",
         "Game.json: /objects/0/components/0/m_Objects: unknown field"},
    };
    for (const Case& c : cases)
    {
        // The temporary stream replaces the previous case's text and is closed at the end of this
        // statement, so the file is complete before the game reads it.
        std::ofstream(dir / "content" / "Scenes" / "Game.json") << c.Scene;
        const RunResult run = RunGame("--headless --frames 1 " + content, dir);
        EXPECT_EQ(run.Status, 2) << c.Scene;
        EXPECT_EQ(Lines(run.Stderr), 1u) << run.Stderr;
        EXPECT_NE(run.Stderr.find(c.Expected), std::string::npos) << run.Stderr;
    }
    // Only the file goes and its folder stays, so the error has to be about the scene itself and
    // not about the content folder.
    std::filesystem::remove(dir / "content" / "Scenes" / "Game.json");
    const RunResult missing = RunGame("--headless --frames 1 " + content, dir);
    EXPECT_EQ(missing.Status, 2);
    EXPECT_NE(missing.Stderr.find("Game.json: the scene file is missing"), std::string::npos)
        << missing.Stderr;
}

TEST(CommandLineTest, ABadTimelineExitsTwoNamingTheFileAndPath)
{
    const auto dir = ScratchFolder("timeline");
    struct Case
    {
        // Owns its text because the deeply nested case is built by concatenation; a pointer into
        // that temporary would dangle.
        std::string Text;
        const char* Expected;
    };
    // 1e400 is valid JSON but beyond a double, whose largest value is about 1.8e308. The 100000
    // nested arrays must end in an ordinary one-line error and not exhaust the stack; only the
    // start of their path is compared. The last timeline is well formed, but lifts a pointer that
    // was never pressed.
    const Case cases[] = {
        {R"({"events": [{"t": 1e400, "pointer": "down", "x": 0.5, "y": 0.5}]})",
         "input.json: /events/0/t: the number 1e400 is out of range"},
        {R"({"events": [{"t": 0, "x": )" + std::string(100000, '[') + std::string(100000, ']') + "}]}",
         "input.json: /events/0/x/0/0"},
        {R"({"events": [{"t": 0.5, "pointer": "up"}]})", "input.json: /events/0: the pointer is not down"},
    };
    for (const Case& c : cases)
    {
        std::ofstream(dir / "input.json") << c.Text;
        const RunResult run = RunGame("--headless --frames 2 --data '" + (dir / "data").string() +
                                          "' --input '" + (dir / "input.json").string() + "'",
                                      dir);
        EXPECT_EQ(run.Status, 2) << c.Expected;
        EXPECT_EQ(Lines(run.Stderr), 1u) << run.Stderr;
        EXPECT_NE(run.Stderr.find(c.Expected), std::string::npos) << run.Stderr;
    }
}

TEST(CommandLineTest, AUiDumpShowsWhatIsOnScreenAtTheSizeAsked)
{
    const auto dir = ScratchFolder("ui-dump");
    const std::string dump = (dir / "ui.json").string();
    const RunResult run = RunGame("--headless --size 1920x1080 --seconds 0.3 --data '" +
                                      (dir / "data").string() + "' --ui-dump '" + dump + "'",
                                  dir);
    ASSERT_EQ(run.Status, 0) << run.Stderr;
    const nlohmann::json ui = nlohmann::json::parse(std::ifstream(dump));
    EXPECT_EQ(ui["screen"], nlohmann::json::array({1920, 1080}));
    // Gives the first element of that name, or a JSON null when there is none, which the
    // is_object() checks turn into a clear failure before any field is read.
    const auto element = [&](const std::string& name) -> nlohmann::json
    {
        for (const nlohmann::json& e : ui["elements"])
            if (e["name"] == name) return e;
        return nullptr;
    };
    // Offline, a first run asks for consent over the menu.
    const nlohmann::json accept = element("Monetization/PopupCanvas/Popup_GDPR/Panel/Accept");
    ASSERT_TRUE(accept.is_object());
    EXPECT_EQ(accept["layer"], 100);
    EXPECT_EQ(accept["pointer"], true);
    EXPECT_EQ(accept["hit"], "Monetization/PopupCanvas/Popup_GDPR/Panel/Accept");
    // The balance keeps to the top-right corner of the landscape screen, under the question.
    const nlohmann::json coins = element("Canvas/Coins");
    ASSERT_TRUE(coins.is_object());
    // The rect is x, y, width, height, so x plus width is the right edge. It must lie within 70
    // pixels of the screen's edge at 1920 without crossing it.
    const double right = coins["rect"][0].get<double>() + coins["rect"][2].get<double>();
    EXPECT_GT(right, 1850.0);
    EXPECT_LE(right, 1920.0);
    EXPECT_LT(coins["rect"][1].get<double>(), 60.0);
    // The balance is listed although the question lies over it; its hit names the backdrop, where
    // the Accept button's hit names the button itself.
    EXPECT_EQ(coins["hit"], "Monetization/PopupCanvas/Popup_GDPR/Backdrop");
    const nlohmann::json label = element("Canvas/HUD/Level/Text");
    ASSERT_TRUE(label.is_object());
    EXPECT_EQ(label["text"], "Level 1");
    EXPECT_TRUE(label.contains("ink"));
}

TEST(CommandLineTest, ABadSizeOrAnUnwritableDumpExitsTwoWithOneLine)
{
    const auto dir = ScratchFolder("size-args");
    // Both halves must be present, positive, within bounds and followed by nothing more. The last
    // entry is a --ui-dump without its file name.
    for (const char* args : {"--size 540", "--size 0x960", "--size 540x", "--size x960", "--size 540x960x2",
                             "--size 99999x10", "--size -5x10", "--ui-dump"})
    {
        const RunResult run = RunGame(std::string("--headless ") + args, dir);
        EXPECT_EQ(run.Status, 2) << args;
        EXPECT_EQ(Lines(run.Stderr), 1u) << args << ": " << run.Stderr;
    }
    // These arguments are well formed, so the failure comes from the dump's path: its parent
    // folders do not exist, and the run has to report that instead of exiting 0 without a dump.
    const RunResult unwritable =
        RunGame("--headless --frames 2 --data '" + (dir / "data").string() + "' --ui-dump '" +
                    (dir / "no" / "such" / "ui.json").string() + "'",
                dir);
    EXPECT_EQ(unwritable.Status, 2);
    EXPECT_NE(unwritable.Stderr.find("cannot write the UI dump"), std::string::npos) << unwritable.Stderr;
}
