#include "Harness.h"
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace
{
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
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "prefs.sqlite3"));
}

TEST(CommandLineTest, BadArgumentsExitTwoWithOneLine)
{
    const auto dir = ScratchFolder("args");
    const char* cases[] = {"--bogus", "--frames", "--frames -1", "--frames 10 --seconds 2", "--seconds abc",
                           "--bot fly", "--levels 0", "--screenshot x.png", "--content /nonexistent/folder",
                           // Out of range is refused rather than cut down to an int (2147483648 played
                           // nothing, 4294967297 one level); an empty folder is not the default one.
                           "--levels 2147483648", "--levels 4294967297", "--data ''", "--content ''",
                           "--input ''"};
    for (const char* args : cases)
    {
        const RunResult run = RunGame(std::string("--headless ") + args, dir);
        EXPECT_EQ(run.Status, 2) << args;
        EXPECT_EQ(Lines(run.Stderr), 1u) << args << ": " << run.Stderr;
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
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "NoSuchType"}]}]})",
         "Game.json: /objects/0/components/0/type: unknown component type 'NoSuchType'"},
        {R"({"objects": [)", "Game.json: malformed JSON"},
        {R"({"objects": [{"name": "A", "components": [{"type": "MonetizationInitializer", "m_Objects": 1}]}]})",
         "Game.json: /objects/0/components/0/m_Objects: unknown field"},
    };
    for (const Case& c : cases)
    {
        std::ofstream(dir / "content" / "Scenes" / "Game.json") << c.Scene;
        const RunResult run = RunGame("--headless --frames 1 " + content, dir);
        EXPECT_EQ(run.Status, 2) << c.Scene;
        EXPECT_EQ(Lines(run.Stderr), 1u) << run.Stderr;
        EXPECT_NE(run.Stderr.find(c.Expected), std::string::npos) << run.Stderr;
    }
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
        std::string Text;
        const char* Expected;
    };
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
