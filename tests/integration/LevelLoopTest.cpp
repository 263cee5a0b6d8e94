/*
 * Drives the game headless through its level loop, from the tap that starts a level through the
 * result window to the next level, and checks what is logged, saved and shown. Most tests play in
 * process through GameRun and hand the result straight to the GameManager, so no shot has to be
 * aimed. They then compare the times and frame numbers of logged events. Each test has its own
 * scratch data folder, and a saved level must be written there before the GameRun is created. Bad
 * content is tried on the real binary instead, for its exit status and error output.
 */
#include "GameRun.h"
#include "Harness.h"
#include "economy/Coins.h"
#include "economy/SkinData.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/TextLabel.h"
#include "game/GameManager.h"
#include "game/SaveManager.h"
#include "ui/UILevelDisplay.h"
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace
{
// The length of one headless frame. Time checks allow one of these, plus a little for rounding,
// because events can only happen on frame boundaries.
constexpr double Frame = engine::Application::HeadlessFrameTime;

/// A tap on the pitch, away from every control.
void TapPitch(GameRun& run)
{
    run.Tap(0.5f, 0.6f);
}

/// Starts the level with a tap and reports a result once he is running.
double PlayTo(GameRun& run, bool win)
{
    run.Run(0.3);
    TapPitch(run);
    run.Run(0.5);
    // The moment the result is reported, from which callers measure the wait for the window.
    const double result = run.Now();
    GameManager::Instance()->OnGoalResult(win);
    return result;
}

// Opening and closing are separate events in the log, so a window that has come and gone gives two
// entries, told apart by "open".
std::vector<nlohmann::json> Windows(GameRun& run, const std::string& name)
{
    std::vector<nlohmann::json> found;
    for (nlohmann::json& line : run.Lines("window"))
        if (line["name"] == name) found.push_back(std::move(line));
    return found;
}

// Call it before creating the GameRun on the same folder: the level is read at start-up, and the
// store is closed again here so that the game can open it.
void SaveLevel(const std::filesystem::path& data, int level)
{
    engine::Prefs::Open(data);
    engine::Prefs::SetInt(SaveManager::SavedLevelKey, level);
    engine::Prefs::Close();
}
} // namespace

TEST(LevelLoopTest, EveryHeadlessFrameIsDrawnByTheNullRendererAndEndsWithTheFrameEndEvent)
{
    GameRun run(ScratchFolder("null-renderer"));
    const auto* renderer = dynamic_cast<const engine::NullRenderer*>(run.App().GetRenderer());
    ASSERT_NE(renderer, nullptr);
    // The delegate holds a pointer to this local object, so it has to be removed before the test
    // returns.
    struct Counter
    {
        void Count() { ++Ends; }
        int Ends = 0;
    } counter;
    run.App().OnFrameEnd().Add(engine::Delegate<void()>(&counter, &Counter::Count));
    // Compared as a difference, so frames drawn before this point don't matter.
    const std::int64_t before = renderer->Frames();
    for (int i = 0; i < 12; ++i)
        run.Frame();
    run.App().OnFrameEnd().Remove(engine::Delegate<void()>(&counter, &Counter::Count));
    EXPECT_EQ(renderer->Frames() - before, 12);
    EXPECT_EQ(counter.Ends, 12);
}

TEST(LevelLoopTest, ATapOnThePitchStartsTheLevelWithTheStartSoundAndATapOnTheHudDoesNot)
{
    GameRun run(ScratchFolder("loop-tap"));
    run.Run(0.3);
    run.Tap(0.82f, 0.06f); // the coin counter in the top-right corner takes the pointer
    run.Run(0.5);
    // Checked before the second tap; otherwise a start caused by the HUD tap would pass for one
    // caused by the pitch.
    EXPECT_TRUE(run.Lines("stage").empty());

    TapPitch(run);
    run.Run(0.3);
    const auto stages = run.Lines("stage");
    ASSERT_EQ(stages.size(), 1u);
    EXPECT_EQ(stages[0]["stage"], "Dribbling");
    bool whistle = false;
    // Tied to the tap by frame number, so a sound played on that source at another time doesn't
    // count.
    for (const auto& sound : run.Lines("sound"))
        whistle |= sound["frame"] == stages[0]["frame"] && sound["source"] == "Managers";
    EXPECT_TRUE(whistle) << "the start set plays on the manager's source in the frame of the tap";
    const auto menu = Windows(run, "menu");
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu.back()["open"], false);
}

TEST(LevelLoopTest, AWinOpensTheWindowAfterThreeSecondsCreditsTwentyFiveCoinsAndStartsTheNextLevel)
{
    GameRun run(ScratchFolder("loop-win"));
    const double result = PlayTo(run, true);
    // The window opens 3 seconds after the result and closes 2.5 seconds later, so 6 seconds cover
    // both with half a second to spare.
    run.Run(6.0);

    const auto win = Windows(run, "win");
    ASSERT_EQ(win.size(), 2u);
    EXPECT_EQ(win[0]["open"], true);
    EXPECT_NEAR(win[0]["t"].get<double>(), result + 3.0, Frame + 1e-6);
    EXPECT_EQ(win[1]["open"], false);
    EXPECT_NEAR(win[1]["t"].get<double>() - win[0]["t"].get<double>(), 2.5, Frame + 1e-6);

    const auto coins = run.Lines("coins");
    ASSERT_EQ(coins.size(), 25u);
    // The events carry the running balance, so the values 1 to 25 in order show coins landing one
    // at a time from an empty purse.
    for (std::size_t i = 0; i < coins.size(); ++i)
        EXPECT_EQ(coins[i]["value"], static_cast<int>(i) + 1);

    const auto started = run.Lines("level_started");
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0]["index"], 1);
    EXPECT_EQ(started[1]["index"], 2);
    // The close of the window, the start of the next level and the return to the menu stage all
    // share one frame.
    EXPECT_EQ(started[1]["frame"], win[1]["frame"]);
    const auto stages = run.Lines("stage");
    ASSERT_FALSE(stages.empty());
    EXPECT_EQ(stages.back()["stage"], "Menu");
    EXPECT_EQ(stages.back()["frame"], win[1]["frame"]);
    EXPECT_EQ(run.Lines("level_completed").front()["index"], 1);
}

namespace
{
/// What a process killed right now would find on disk: the committed saved level and coins, read
/// in one statement, so from one moment of the file (the saving thread may commit in between two).
std::pair<int, int> OnDisk(const std::filesystem::path& data)
{
    sqlite3* db = nullptr;
    // A second, read-only connection sees only what has been committed, which is just what would
    // be left after a kill.
    sqlite3_open_v2(engine::Prefs::DatabasePath(data).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, int_value FROM prefs WHERE key IN (?1, ?2)", -1, &statement, nullptr);
    // SQLITE_STATIC makes SQLite keep the pointer instead of a copy, so the key text has to
    // outlive the statement.
    sqlite3_bind_text(statement, 1, SaveManager::SavedLevelKey, -1, SQLITE_STATIC);
    sqlite3_bind_text(statement, 2, Coins::Key, -1, SQLITE_STATIC);
    // A key with no row keeps its default: level 1 and no coins, the state of a fresh start.
    std::pair<int, int> state{1, 0};
    while (sqlite3_step(statement) == SQLITE_ROW)
    {
        // Copied at once, because SQLite's text pointer is good only until the next step. As a
        // string it also compares by content.
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        (key == SaveManager::SavedLevelKey ? state.first : state.second) = sqlite3_column_int(statement, 1);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return state;
}
} // namespace

TEST(LevelLoopTest, AKillAnywhereInTheWinWindowLeavesAStateANormalRunCouldReach)
{
    // Before, the coins were saved as they landed and the level only at the close: a kill in
    // between kept the coins and replayed the level, as often as one liked.
    const auto data = ScratchFolder("loop-kill");
    GameRun run(data);
    PlayTo(run, true);
    std::vector<std::pair<int, int>> seen; // (saved level, coins) on disk after each frame
    // Looks at the disk after every single frame, so each frame stands for one possible moment of
    // the kill.
    for (int frame = 0; frame < static_cast<int>(6.0 / Frame); ++frame)
    {
        run.Frame();
        const std::pair<int, int> state = OnDisk(data);
        // Only changes are kept, leaving the sequence of distinct states instead of hundreds of
        // equal ones.
        if (seen.empty() || seen.back() != state) seen.push_back(state);
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), std::make_pair(2, 25)) << "the whole win, in the end";
    for (const auto& [level, coins] : seen)
    {
        // The rule is that the new level and the first coin reach the disk together: level 1 with
        // coins fails, and so does level 2 with none.
        SCOPED_TRACE("level " + std::to_string(level) + ", " + std::to_string(coins) + " coins");
        // Either nothing of the win yet, or the next level with the coins landed so far.
        EXPECT_TRUE((level == 1 && coins == 0) || (level == 2 && coins >= 1 && coins <= 25));
    }
}

TEST(LevelLoopTest, AfterTheLastLevelTheNextIsLevelOne)
{
    const auto data = ScratchFolder("loop-wrap");
    // Starts on the last level directly, without playing through the fourteen before it.
    SaveLevel(data, 15);
    GameRun run(data);
    PlayTo(run, true);
    run.Run(6.0);
    const auto started = run.Lines("level_started");
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0]["index"], 15);
    EXPECT_EQ(started[1]["index"], 1);
    // The wrap has to be saved as well, or a restart would not resume at level 1.
    EXPECT_EQ(SaveManager::SavedLevel(), 1);
}

TEST(LevelLoopTest, ALossRestartsTheSameLevelWithNoCoins)
{
    GameRun run(ScratchFolder("loop-loss"));
    const double result = PlayTo(run, false);
    run.Run(6.0);
    const auto lose = Windows(run, "lose");
    ASSERT_EQ(lose.size(), 2u);
    // A loss waits the same 3 seconds as a win before its window opens.
    EXPECT_NEAR(lose[0]["t"].get<double>(), result + 3.0, Frame + 1e-6);
    EXPECT_TRUE(Windows(run, "win").empty());
    EXPECT_TRUE(run.Lines("coins").empty());
    const auto started = run.Lines("level_started");
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1]["index"], 1);
}

TEST(LevelLoopTest, ASecondResultWithinTheWaitWinsOverTheFirst)
{
    GameRun run(ScratchFolder("loop-second"));
    PlayTo(run, true);
    run.Run(1.0);
    const double second = run.Now();
    // Replaces the pending win and starts the wait again: with the first result at time T and this
    // one at T + 1, the lose window is due at T + 4, and no win window or coin may appear.
    GameManager::Instance()->OnGoalResult(false);
    run.Run(6.0);
    EXPECT_TRUE(Windows(run, "win").empty());
    const auto lose = Windows(run, "lose");
    ASSERT_FALSE(lose.empty());
    EXPECT_NEAR(lose[0]["t"].get<double>(), second + 3.0, Frame + 1e-6);
    EXPECT_TRUE(run.Lines("coins").empty());
}

TEST(LevelLoopTest, ProgressBalanceBoughtFlagsAndSelectionsSurviveARestart)
{
    const auto data = ScratchFolder("loop-persist");
    {
        // The inner scope ends the first game before the second one opens the same data folder, as
        // a real restart would.
        GameRun run(data);
        PlayTo(run, true);
        run.Run(6.0);
        SkinData* skin = engine::AssetDatabase::Current()->Load<SkinData>("Skins/Brisko");
        ASSERT_NE(skin, nullptr);
        // Called directly rather than through the shop. The balance expected after the restart is
        // still the full 25 from the win, so this call is not meant to charge the price.
        skin->Buy();
        skin->Select();
    }
    GameRun again(data);
    again.Run(0.1);
    const auto started = again.Lines("level_started");
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.front()["index"], 2);
    EXPECT_EQ(Coins::Value(), 25);
    EXPECT_EQ(SaveManager::SavedSkin(), "Brisko");
    EXPECT_TRUE(engine::AssetDatabase::Current()->Load<SkinData>("Skins/Brisko")->IsBuyed());
}

TEST(LevelLoopTest, ASavedLevelWithNoAssetPlaysLevelOneAndTheLabelShowsIt)
{
    const auto data = ScratchFolder("loop-missing");
    SaveLevel(data, 99);
    GameRun run(data);
    run.Run(0.1);
    EXPECT_EQ(run.Lines("level_started").front()["index"], 1);
    // The fallback is written back too, so the missing level 99 does not stay in the save.
    EXPECT_EQ(SaveManager::SavedLevel(), 1);
    std::vector<UILevelDisplay*> displays;
    engine::World::Current()->FindObjectsOfType(displays);
    ASSERT_EQ(displays.size(), 1u);
    const auto* label = displays[0]->GetComponentInChildren<engine::TextLabel>(true);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Text(), "Level 1");
}

TEST(LevelLoopTest, BadCatalogueContentStopsStartUpNamingTheFile)
{
    const auto dir = ScratchFolder("loop-bad");
    const std::filesystem::path shipped = std::filesystem::path(GOALRUSH_SOURCE_DIR) / "content";
    struct Case
    {
        const char* Name;
        // A plain function pointer is enough, since the lambdas below capture nothing. Each gets
        // the root of a private copy of the content and spoils one thing in it.
        void (*Break)(const std::filesystem::path& content);
        const char* Expected;
    };
    const Case cases[] = {
        {"missing level 1",
         [](const std::filesystem::path& c) { std::filesystem::remove(c / "Levels/Level_01.json"); },
         "no level is numbered 1"},
        {"two levels with one number",
         [](const std::filesystem::path& c)
         {
             // Opening the stream empties the shipped file first, and the temporary closes at the
             // end of the statement, so the text is on disk before the game starts.
             std::ofstream(c / "Levels/Level_02.json")
                 << R"({"type": "LevelData", "index": 1, "levelObjectTemplate": {"asset": "Prefabs/Levels/Level_02"}})";
         },
         "Level_02.json: /index: level number 1 is already used"},
        {"a skin template that does not exist",
         [](const std::filesystem::path& c)
         {
             std::ofstream(c / "Skins/Brisko.json")
                 << R"({"type": "SkinData", "m_Price": 100, "m_SortIndex": 1, "m_Template": {"asset": "Prefabs/Skins/Nobody"}})";
         },
         "Skins/Brisko.json: /m_Template: broken reference"},
    };
    for (const Case& c : cases)
    {
        const auto content = dir / "content";
        // Starts again from the shipped content, so the damage of one case can't cause the error
        // expected by the next.
        std::filesystem::remove_all(content);
        std::filesystem::copy(shipped, content, std::filesystem::copy_options::recursive);
        c.Break(content);
        // The single quotes keep paths with spaces whole, as the arguments go through the shell.
        const RunResult run = RunGame("--headless --frames 10 --content '" + content.string() + "' --data '" +
                                          (dir / "data").string() + "'",
                                      dir);
        // RunProgram reports -1 for a process that did not exit normally, so a crash can't pass
        // for the orderly refusal.
        EXPECT_EQ(run.Status, 2) << c.Name;
        EXPECT_NE(run.Stderr.find(c.Expected), std::string::npos) << c.Name << ": " << run.Stderr;
    }
}

TEST(LevelLoopTest, TheLevelLimitIsReachedOnceTheNthEndHasLedToTheNextSpawn)
{
    GameRun run(ScratchFolder("loop-limit"));
    LevelLimit limit(2);
    limit.AttachToScene();
    PlayTo(run, false);
    run.Run(1.0);
    // Comes one second after the first result, before any window has opened, and restarts the
    // wait.
    GameManager::Instance()->OnGoalResult(false); // a second result in the same wait: still one end
    run.Run(6.0);
    EXPECT_EQ(limit.Ends(), 1);
    EXPECT_FALSE(limit.Reached());
    PlayTo(run, true);
    // Three seconds after the win its window is only just due and the next level hasn't been
    // spawned, so the limit must still be open. The next three seconds take in the close at 5.5.
    run.Run(3.0);
    EXPECT_FALSE(limit.Reached());
    run.Run(3.0);
    EXPECT_TRUE(limit.Reached());
    // The loss replayed level 1 and the win then led on to level 2.
    EXPECT_EQ(run.Lines("level_started").back()["index"], 2);
}
