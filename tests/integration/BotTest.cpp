#include "Autoplayer.h"
#include "ClumsyStroke.h"
#include "GameRun.h"
#include "Harness.h"
#include "engine/prefs/Prefs.h"
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <vector>

namespace
{
const std::filesystem::path Content = std::filesystem::path(GOALRUSH_SOURCE_DIR) / "content";

std::vector<nlohmann::json> TraceLines(const std::filesystem::path& file, const std::string& kind)
{
    std::vector<nlohmann::json> found;
    std::istringstream in(ReadFile(file));
    for (std::string line; std::getline(in, line);)
    {
        nlohmann::json parsed = nlohmann::json::parse(line);
        if (parsed["ev"] == kind) found.push_back(std::move(parsed));
    }
    return found;
}

std::vector<std::string> SummaryLines(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("level ", 0) == 0) lines.push_back(line);
    return lines;
}

/// A data folder whose saved progress starts at `level`.
std::filesystem::path StartingAt(const std::string& name, int level)
{
    const std::filesystem::path data = ScratchFolder(name);
    engine::Prefs::Open(data);
    engine::Prefs::SetInt("SavedLevel", level);
    engine::Prefs::Close();
    return data;
}

/// The level numbers whose template holds at least one defender, read from the content itself.
std::vector<int> LevelsWithDefenders()
{
    std::vector<int> levels;
    for (const auto& entry : std::filesystem::directory_iterator(Content / "Prefabs" / "Levels"))
    {
        const std::string text = ReadFile(entry.path());
        if (text.find("Prefabs/Defender") == std::string::npos) continue;
        const std::string stem = entry.path().stem().string(); // Level_07
        levels.push_back(std::stoi(stem.substr(stem.find('_') + 1)));
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

std::string RunBot(const std::string& arguments, const std::filesystem::path& data, RunResult& result)
{
    const std::filesystem::path trace = data / "trace.jsonl";
    result = RunGame(
        "--headless --data '" + data.string() + "' --trace '" + trace.string() + "' " + arguments, data);
    return trace.string();
}
} // namespace

TEST(Autoplayer, WinsEveryLevelInARowAndStopsAtTheNextSpawn)
{
    const std::filesystem::path data = ScratchFolder("bot-win");
    RunResult result;
    const std::filesystem::path trace = RunBot("--bot win --levels 15", data, result);
    const std::vector<std::string> summary = SummaryLines(result.Stdout);
    EXPECT_EQ(result.Status, 0) << result.Stdout << result.Stderr;
    ASSERT_EQ(summary.size(), 15u) << result.Stdout;
    for (int level = 1; level <= 15; ++level)
        EXPECT_EQ(summary[level - 1].rfind("level " + std::to_string(level) + ": won", 0), 0u)
            << summary[level - 1];

    // Every level was played once, and after the last one the game came round to level 1 again.
    std::vector<int> started;
    for (const nlohmann::json& line : TraceLines(trace, "level_started"))
        started.push_back(line["index"]);
    std::vector<int> expected;
    for (int level = 1; level <= 15; ++level)
        expected.push_back(level);
    expected.push_back(1);
    EXPECT_EQ(started, expected);
    EXPECT_EQ(TraceLines(trace, "goal_result").size(), 15u);
}

TEST(Autoplayer, TacklesEndInAFallOnEveryLevelWithADefender)
{
    const std::vector<int> levels = LevelsWithDefenders();
    ASSERT_GE(levels.size(), 10u) << "most levels have defenders";
    for (int level : levels)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::filesystem::path data = StartingAt("bot-tackle-" + std::to_string(level), level);
        RunResult result;
        const std::filesystem::path trace = RunBot("--bot lose-tackle --levels 1", data, result);
        EXPECT_EQ(result.Status, 0) << result.Stdout << result.Stderr;
        const std::vector<std::string> summary = SummaryLines(result.Stdout);
        ASSERT_EQ(summary.size(), 1u) << result.Stdout;
        EXPECT_EQ(summary[0].rfind("level " + std::to_string(level) + ": lost by a fall", 0), 0u)
            << summary[0];
        EXPECT_TRUE(TraceLines(trace, "kick").empty()) << "brought down before the kicking zone";
        // A loss spawns the same level again.
        const auto started = TraceLines(trace, "level_started");
        ASSERT_EQ(started.size(), 2u);
        EXPECT_EQ(started[1]["index"], level);
    }
}

TEST(Autoplayer, AShotWideIsLostWhenTheNoGoalTimeRunsOut)
{
    const std::filesystem::path data = ScratchFolder("bot-miss");
    RunResult result;
    const std::filesystem::path trace = RunBot("--bot lose-miss --levels 1", data, result);
    EXPECT_EQ(result.Status, 0) << result.Stdout << result.Stderr;
    const std::vector<std::string> summary = SummaryLines(result.Stdout);
    ASSERT_EQ(summary.size(), 1u) << result.Stdout;
    EXPECT_EQ(summary[0].rfind("level 1: lost by a miss", 0), 0u) << summary[0];

    const auto kicks = TraceLines(trace, "kick");
    const auto results = TraceLines(trace, "goal_result");
    ASSERT_EQ(kicks.size(), 1u);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0]["win"].get<bool>());
    EXPECT_NEAR(results[0]["t"].get<double>() - kicks[0]["t"].get<double>(), 2.25, 0.02);
    // The miss is answered as soon as it is plain (the ball comes back off the frame), well before
    // the result.
    const auto answers = TraceLines(trace, "shot");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["answer"], "missed");
    EXPECT_LT(answers[0]["t"].get<double>(), results[0]["t"].get<double>() - 0.5);
}

TEST(Autoplayer, SameSeedSameGameAndABotThatCannotEndSaysSo)
{
    // Two random soak runs with one seed give the same trace, byte for byte.
    std::string traces[2];
    for (int i = 0; i < 2; ++i)
    {
        const std::filesystem::path data = ScratchFolder("bot-random-" + std::to_string(i));
        RunResult result;
        const std::filesystem::path trace = RunBot("--bot random --levels 3 --seed 11", data, result);
        EXPECT_EQ(result.Status, 0) << result.Stdout << result.Stderr;
        EXPECT_EQ(SummaryLines(result.Stdout).size(), 3u) << result.Stdout;
        traces[i] = ReadFile(trace);
    }
    EXPECT_FALSE(traces[0].empty());
    EXPECT_EQ(traces[0], traces[1]);

    // A mode that does not get what it plays for exits 1: with the goal's trigger lifted high
    // above the mouth, no shot can score.
    const std::filesystem::path data = ScratchFolder("bot-wrong");
    const std::filesystem::path content = data / "content";
    std::filesystem::copy(Content, content, std::filesystem::copy_options::recursive);
    std::string goal = ReadFile(content / "Prefabs/Goal.json");
    const std::string trigger = R"("position": [0, 1.2, 1.015])";
    ASSERT_NE(goal.find(trigger), std::string::npos);
    goal.replace(goal.find(trigger), trigger.size(), R"("position": [0, 60, 1.015])");
    std::ofstream(content / "Prefabs/Goal.json") << goal;
    RunResult result;
    RunBot("--bot win --levels 1 --seconds 200 --content '" + content.string() + "'", data, result);
    EXPECT_EQ(result.Status, 1) << result.Stdout;
    EXPECT_NE(result.Stdout.find("level 1: lost by a miss"), std::string::npos) << result.Stdout;
    EXPECT_NE(result.Stdout.find("not as intended"), std::string::npos) << result.Stdout;
}

TEST(Autoplayer, ATackleOnALevelWithoutADefenderIsNotApplicableRatherThanAFailure)
{
    // Level 1 has nobody to run into: the bot plays it through and goes on to level 2, which has.
    const std::filesystem::path data = StartingAt("bot-tackle-none", 1);
    RunResult result;
    RunBot("--bot lose-tackle --levels 2", data, result);
    EXPECT_EQ(result.Status, 0) << result.Stdout << result.Stderr;
    const std::vector<std::string> summary = SummaryLines(result.Stdout);
    ASSERT_EQ(summary.size(), 2u) << result.Stdout;
    EXPECT_EQ(summary[0].rfind("level 1: ", 0), 0u) << summary[0];
    EXPECT_NE(summary[0].find("not applicable"), std::string::npos) << summary[0];
    EXPECT_EQ(summary[1].rfind("level 2: lost by a fall", 0), 0u) << summary[1];
}

// Random drags and strokes, hard turns and runs into the stands included, end a level: it reaches
// the kicking zone or a loss, and the bot never has to give up. Every level shares the pitch, the
// zone and the goal; the first, a middle and the last one differ in their defenders.
TEST(Autoplayer, RandomPlayEndsTheLevelWhateverItDoes)
{
    for (const int level : {1, 8, 15})
    {
        SCOPED_TRACE(level);
        const std::filesystem::path data = StartingAt("bot-random-level-" + std::to_string(level), level);
        RunResult result;
        RunBot("--bot random --levels 1 --seed " + std::to_string(level), data, result);
        EXPECT_EQ(result.Status, 0) << result.Stdout;
        EXPECT_EQ(SummaryLines(result.Stdout).size(), 1u) << result.Stdout;
        EXPECT_EQ(result.Stdout.find("gave up"), std::string::npos) << result.Stdout;
    }
}

TEST(Autoplayer, RefusesToShareThePointerWithAnInputFile)
{
    const std::filesystem::path data = ScratchFolder("bot-args");
    std::ofstream(data / "input.json") << R"({"events": []})";
    const RunResult result =
        RunGame("--headless --bot win --input '" + (data / "input.json").string() + "'", data);
    EXPECT_EQ(result.Status, 2);
    EXPECT_NE(result.Stderr.find("--bot and --input"), std::string::npos) << result.Stderr;
}

TEST(Autoplayer, ARecordedRunReplaysFromItsTimelineToTheSameTrace)
{
    const std::filesystem::path played = ScratchFolder("bot-record");
    RunResult result;
    const std::filesystem::path timeline = played / "input.json";
    const std::filesystem::path first =
        RunBot("--bot win --levels 1 --record-input '" + timeline.string() + "'", played, result);
    ASSERT_EQ(result.Status, 0) << result.Stdout << result.Stderr;

    // The same pointer, from the file this time: the same game, frame for frame.
    const std::filesystem::path replayed = ScratchFolder("bot-replay");
    const std::filesystem::path second =
        RunBot("--levels 1 --input '" + timeline.string() + "'", replayed, result);
    ASSERT_EQ(result.Status, 0) << result.Stderr;
    EXPECT_FALSE(ReadFile(first).empty());
    EXPECT_EQ(ReadFile(first), ReadFile(second));

    // Only a run that plays a timeline has one to record.
    result = RunGame("--headless --frames 5 --data '" + replayed.string() + "' --record-input '" +
                         (replayed / "none.json").string() + "'",
                     replayed);
    EXPECT_EQ(result.Status, 2);
    EXPECT_NE(result.Stderr.find("cannot record the input"), std::string::npos) << result.Stderr;
}

TEST(Autoplayer, KeepsItsTimelineOnlyWhenTheRunIsRecorded)
{
    for (const bool recording : {false, true})
    {
        SCOPED_TRACE(recording ? "recorded" : "not recorded");
        GameRun run(ScratchFolder(recording ? "bot-memory-kept" : "bot-memory"));
        Autoplayer bot(Autoplayer::Mode::Win, 1);
        bot.AttachToScene(recording);
        for (int frame = 0; frame < 120 * 40; ++frame)
        {
            run.Frame();
            bot.AfterFrame();
        }
        const auto* source = dynamic_cast<engine::ScriptedInputSource*>(engine::Input::Source());
        ASSERT_NE(source, nullptr);
        ASSERT_GE(bot.Outcomes().size(), 1u) << "the bot played";
        if (recording)
            EXPECT_GT(source->Events().size(), 1000u) << "every stroke of 40 s, for --record-input";
        else
            EXPECT_LT(source->Events().size(), 300u) << "what was played is let go";
    }
}

// The beginner's shots measure the keeper: the same strokes at every level, after a run with the
// defenders stood down, score less and less as the levels go on. The camera shows the ball and the
// keeper through every one of them, and each is answered as soon as its outcome is plain.
TEST(Autoplayer, ClumsyShotsScoreLessAsTheKeeperGrowsAndEveryOneIsSeenAndAnswered)
{
    // A few strokes of the set at three levels, at 30 frames a second (the shots come out much the
    // same at any rate), keep this short; the whole table is tools/difficulty.sh's.
    constexpr int Attempts = 10;
    const std::regex tally(
        R"(level (\d+): (\d+) of (\d+) shots scored \(\d+ %\), (\d+) saved, (\d+) missed, )"
        R"((\d+) hidden from view)");
    std::map<int, double> rates;
    for (const int level : {1, 8, 15})
    {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::filesystem::path data = StartingAt("bot-clumsy-" + std::to_string(level), level);
        RunResult result;
        const std::filesystem::path trace =
            RunBot("--fps 30 --bot clumsy --levels 1 --attempts " + std::to_string(Attempts), data, result);
        EXPECT_EQ(result.Status, 0) << result.Stdout << result.Stderr;
        const std::vector<std::string> summary = SummaryLines(result.Stdout);
        ASSERT_EQ(summary.size(), 1u) << result.Stdout;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(summary[0], m, tally)) << summary[0];
        EXPECT_EQ(std::stoi(m[1]), level);
        EXPECT_EQ(std::stoi(m[3]), Attempts);
        EXPECT_EQ(std::stoi(m[2]) + std::stoi(m[4]) + std::stoi(m[5]), Attempts) << summary[0];
        EXPECT_EQ(std::stoi(m[6]), 0) << "the ball or the keeper hidden behind the footballer";
        rates[level] = std::stod(m[2]) / Attempts;

        // Every kick answered before the next, a goal in the very frame it goes in.
        const auto kicks = TraceLines(trace, "kick");
        const auto answers = TraceLines(trace, "shot");
        EXPECT_EQ(kicks.size(), static_cast<std::size_t>(Attempts));
        for (std::size_t i = 0; i < kicks.size(); ++i)
        {
            const long after = kicks[i]["frame"];
            const long before = i + 1 < kicks.size() ? kicks[i + 1]["frame"].get<long>() : 1L << 40;
            EXPECT_TRUE(std::any_of(answers.begin(), answers.end(),
                                    [&](const nlohmann::json& a) {
                                        return a["frame"].get<long>() >= after &&
                                               a["frame"].get<long>() < before;
                                    }))
                << "kick " << i;
        }
        const auto answered = [&](const char* answer)
        {
            return std::count_if(answers.begin(), answers.end(),
                                 [&](const nlohmann::json& a) { return a["answer"] == answer; });
        };
        EXPECT_EQ(answered("goal"), std::stoi(m[2]));
        EXPECT_EQ(answered("saved"), std::stoi(m[4]));
        for (const nlohmann::json& result : TraceLines(trace, "goal_result"))
        {
            if (!result["win"].get<bool>()) continue;
            EXPECT_TRUE(std::any_of(answers.begin(), answers.end(),
                                    [&](const nlohmann::json& a)
                                    { return a["frame"] == result["frame"] && a["answer"] == "goal"; }));
        }
    }
    EXPECT_GT(rates[1], 0.75);
    EXPECT_LT(rates[15], 0.5);
    EXPECT_GE(rates[1], rates[8]);
    EXPECT_GE(rates[8], rates[15]);
}

TEST(Autoplayer, TheClumsyStrokesAreTheSameForASeedAndMixEveryKindOfClumsiness)
{
    const std::vector<ClumsyStroke> set = ClumsyStroke::Set(1, 30);
    const std::vector<ClumsyStroke> again = ClumsyStroke::Set(1, 30);
    const std::vector<ClumsyStroke> fewer = ClumsyStroke::Set(1, 12);
    ASSERT_EQ(set.size(), 30u);
    for (std::size_t i = 0; i < set.size(); ++i)
    {
        EXPECT_EQ(set[i].Delay, again[i].Delay);
        EXPECT_EQ(set[i].MissX, again[i].MissX);
        if (i < fewer.size())
        {
            EXPECT_EQ(set[i].Across, fewer[i].Across) << "a shorter set is the start of it";
        }
    }
    EXPECT_NE(ClumsyStroke::Set(2, 1)[0].Delay, set[0].Delay);
    // Straight at the keeper, up the middle and at a spot; one drawn downwards; hurried and slow.
    const auto count = [&](auto predicate) { return std::count_if(set.begin(), set.end(), predicate); };
    EXPECT_GT(count([](const ClumsyStroke& s) { return s.Target == ClumsyStroke::Aim::Keeper; }), 3);
    EXPECT_GT(count([](const ClumsyStroke& s) { return s.Target == ClumsyStroke::Aim::Centre; }), 1);
    EXPECT_GT(count([](const ClumsyStroke& s) { return s.Target == ClumsyStroke::Aim::Spot; }), 10);
    EXPECT_GT(count([](const ClumsyStroke& s) { return s.Downward; }), 0);
    EXPECT_GT(count([](const ClumsyStroke& s) { return s.Delay < 1.0; }), 3);
    EXPECT_GT(count([](const ClumsyStroke& s) { return s.Delay > 2.0; }), 3);
    EXPECT_GT(count([](const ClumsyStroke& s) { return std::abs(s.MissX) > 0.02f; }), 5) << "imprecise aim";
}
