#include "PlayedLevel.h"
#include "CountingAllocator.h"
#include "characters/NpcCharacter.h"
#include "economy/Coins.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "game/LevelData.h"
#include "game/LevelManager.h"
#include "game/LevelObject.h"
#include "game/SaveManager.h"
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define GOALRUSH_CALLGRIND 1
#endif
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace bench
{

namespace
{

constexpr std::uint64_t Seed = 7;

std::filesystem::path LevelTemplateFile(const std::filesystem::path& content, int level)
{
    char name[32];
    std::snprintf(name, sizeof name, "Level_%02d.json", level);
    return content / "Prefabs" / "Levels" / name;
}

int CountOf(const std::string& text, const std::string& word)
{
    int count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++count;
    return count;
}

/// A copy of the shipped content whose level template has `count` more defenders, each patrolling
/// a metre to either side in rows behind the start, facing away: they cost what any patrolling
/// defender costs (body, zones, animation, agent) without changing how the run plays.
std::filesystem::path ContentWithDefenders(const std::string& name, int level, int count)
{
    const std::filesystem::path copy =
        std::filesystem::temp_directory_path() / ("goalrush-bench-content-" + name);
    std::filesystem::remove_all(copy);
    std::filesystem::copy(ShippedGame::ShippedContent(), copy, std::filesystem::copy_options::recursive);
    const std::filesystem::path file = LevelTemplateFile(copy, level);
    nlohmann::json level_template = nlohmann::json::parse(std::ifstream(file));
    constexpr int Columns = 5;
    for (int i = 0; i < count; ++i)
    {
        const float x = -6.0f + 3.0f * static_cast<float>(i % Columns);
        const float z = -3.0f - 2.5f * static_cast<float>(i / Columns);
        level_template["children"].push_back({
            {"template", "Prefabs/Defender"},
            {"name", "Added Defender " + std::to_string(i + 1)},
            {"position", {x, 0.0f, z}},
            {"rotation", {0.0f, 180.0f, 0.0f}},
            {"components", {{{"type", "DefenderAgent"}, {"m_MovementOffset", 1.0f}}}},
        });
    }
    std::ofstream(file) << level_template.dump(2);
    return copy;
}

} // namespace

int PlayedLevel::Busiest()
{
    int best = 1;
    int most = -1;
    for (const auto& entry :
         std::filesystem::directory_iterator(ShippedGame::ShippedContent() / "Prefabs" / "Levels"))
    {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const int opponents =
            CountOf(text.str(), "Prefabs/Defender") + CountOf(text.str(), "Prefabs/Goalkeeper");
        const std::string stem = entry.path().stem().string();
        const int level = std::stoi(stem.substr(stem.find('_') + 1));
        if (opponents > most || (opponents == most && level < best))
        {
            most = opponents;
            best = level;
        }
    }
    return best;
}

namespace
{

/// Reads a stage:frame switch, the stage by its name (menu, dribbling, kicking, waiting) or its
/// number. A switch that names no stage says so and is left off, rather than counting another.
void ReadStageFrame(const char* variable, int& stage, int& frame)
{
    const char* value = std::getenv(variable);
    const char* colon = value ? std::strchr(value, ':') : nullptr;
    if (!colon) return;
    static constexpr std::array<std::string_view, 4> Names{"menu", "dribbling", "kicking", "waiting"};
    const std::string_view name(value, static_cast<std::size_t>(colon - value));
    const auto named = std::find(Names.begin(), Names.end(), name);
    if (named != Names.end())
        stage = static_cast<int>(named - Names.begin());
    else if (!name.empty() && name.find_first_not_of("0123456789") == std::string_view::npos)
        stage = std::atoi(value);
    else
    {
        std::fprintf(stderr, "%s=%s: no stage \"%.*s\" (menu, dribbling, kicking, waiting)\n", variable,
                     value, static_cast<int>(name.size()), name.data());
        return;
    }
    frame = std::atoi(colon + 1);
}

} // namespace

PlayedLevel::PlayedLevel(const Options& options) : m_Level(options.Level > 0 ? options.Level : Busiest())
{
#ifdef GOALRUSH_CALLGRIND
    m_CountInstructions = RUNNING_ON_VALGRIND;
#endif
    // GOALRUSH_BENCH_TRAP=stage:frame (the frame as a failing benchmark or GOALRUSH_BENCH_WORST
    // names it: waiting:360, or 3:360) stops at the first allocation of that frame of the third
    // round on, under a debugger, with the stack that made it.
    ReadStageFrame("GOALRUSH_BENCH_TRAP", m_TrapStage, m_TrapFrame);
    // GOALRUSH_BENCH_COUNT=stage:frame writes out what callgrind counted in that one frame of the
    // third round (a dump of its own, callgrind.out.N), to see what an event frame does.
    ReadStageFrame("GOALRUSH_BENCH_COUNT", m_CountStage, m_CountFrame);
    if (options.AddedDefenders > 0)
        m_Content = ContentWithDefenders(options.Name, m_Level, options.AddedDefenders);
    m_Game = std::make_unique<ShippedGame>(
        ShippedGame::Options{.Name = options.Name, .SavedLevel = m_Level, .Content = m_Content});
    m_Bot = std::make_unique<Autoplayer>(Autoplayer::Mode::Win, Seed);
    m_Bot->AttachToScene();
    if (LevelManager* levels = LevelManager::Instance())
        levels->OnLevelStarted().Add({this, &PlayedLevel::OnLevelStarted});
    engine::Prefs::OnWrite().Add({this, &PlayedLevel::OnSaved});
    if (!LevelManager::Instance() || !m_Game->InStage(GameManager::GameStage::Menu))
        m_Fault = "the game did not start in the menu";
}

PlayedLevel::~PlayedLevel()
{
    if (m_CountInstructions)
        std::fprintf(stderr, "callgrind: %ld frames of play counted on level %d (%ld played)\n",
                     m_CountedFrames, m_Level, m_Played);
    if (LevelManager* levels = LevelManager::Instance())
        levels->OnLevelStarted().Remove({this, &PlayedLevel::OnLevelStarted});
    engine::Prefs::OnWrite().Remove({this, &PlayedLevel::OnSaved});
    m_Bot.reset();
    m_Game.reset();
    if (!m_Content.empty()) std::filesystem::remove_all(m_Content);
}

int PlayedLevel::Opponents() const
{
    std::vector<NpcCharacter*> npcs;
    if (LevelObject* level = LevelManager::Instance()->CurrentLevelObject())
        level->GetGameObject().GetComponentsInChildren<NpcCharacter>(npcs);
    return static_cast<int>(npcs.size());
}

void PlayedLevel::OnLevelStarted(const LevelData&)
{
    m_SpawnedThisFrame = true;
}

void PlayedLevel::OnSaved(std::string_view, std::string_view)
{
    m_SavedThisFrame = true;
}

bool PlayedLevel::IsNext(int stage, int frame) const
{
    // Frame 0 of a stage is the frame that enters it, still counted under the stage before.
    return frame == 0 ? static_cast<int>(m_Stage) != stage
                      : static_cast<int>(m_Stage) == stage && m_StageFrame + 1 == frame;
}

PlayedLevel::Frame PlayedLevel::Play()
{
    m_SpawnedThisFrame = false;
    m_SavedThisFrame = false;
    const double fixedTime = m_Game->App().GetWorld().GetClock().FixedTime;
    // Under callgrind (--collect-atstart=no), the frames of play of the third round (the first
    // after the two that warm up) are counted, without the level's spawn and the frames around
    // the window's close that brings it: instructions per frame of play, the same on every run
    // and free of the noise of a shared machine.
    // With one frame asked for, every frame of that round is counted from zero and only the one
    // asked for is written out (a stage's frame 0 is known only once played).
    const bool counted =
        m_CountInstructions && m_Rounds == 2 && !m_Loading &&
        (m_CountStage >= 0 || !(m_Stage == GameManager::GameStage::Waiting && m_SpawnStageFrame >= 0 &&
                                std::abs(m_StageFrame + 1 - m_SpawnStageFrame) <= 2));
#ifdef GOALRUSH_CALLGRIND
    if (counted && m_CountStage >= 0) CALLGRIND_ZERO_STATS;
    if (counted) CALLGRIND_TOGGLE_COLLECT;
#endif
    const std::size_t before = AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    const bool trapped = m_TrapStage >= 0 && m_Rounds >= 2 && !m_Loading && IsNext(m_TrapStage, m_TrapFrame);
    SetAllocationTrap(trapped);
    m_Game->Frame();
    SetAllocationTrap(false);
    const auto end = std::chrono::steady_clock::now();
    const std::size_t after = AllocationCount();
#ifdef GOALRUSH_CALLGRIND
    if (counted) CALLGRIND_TOGGLE_COLLECT;
#endif
    if (counted) ++m_CountedFrames;
    ++m_Played;
    m_Bot->AfterFrame();

    Frame frame;
    frame.Seconds = std::chrono::duration<double>(end - start).count();
    frame.Allocations = after - before;
    frame.Saved = m_SavedThisFrame;
    // A spawn goes on past its frame: the new objects' start hooks run at the start of the next
    // one, and the physics world builds their bodies in the first fixed step after those.
    const bool stepped = m_Game->App().GetWorld().GetClock().FixedTime != fixedTime;
    if (m_SpawnedThisFrame) m_Loading = true;
    frame.Loading = m_Loading;
    if (!m_SpawnedThisFrame && stepped) m_Loading = false;
    const GameManager* game = GameManager::Instance();
    frame.Stage = game ? game->Stage() : GameManager::GameStage::Menu;
    if (m_SpawnedThisFrame && m_Stage == GameManager::GameStage::Waiting)
        m_SpawnStageFrame = m_StageFrame + 1;
    if (frame.Stage != m_Stage || m_SpawnedThisFrame)
    {
        m_Stage = frame.Stage;
        m_StageFrame = 0;
    }
    else
        ++m_StageFrame;
    frame.StageFrame = m_StageFrame;

    if (frame.Stage == GameManager::GameStage::Waiting && !m_ResultSeen)
    {
        m_ResultSeen = true;
        AfterResult();
    }
    if (m_SpawnedThisFrame && m_ResultSeen)
    {
        m_ResultSeen = false;
        ++m_Rounds;
    }
#ifdef GOALRUSH_CALLGRIND
    if (counted && static_cast<int>(frame.Stage) == m_CountStage && frame.StageFrame == m_CountFrame)
        CALLGRIND_DUMP_STATS_AT("the frame asked for");
#endif
    if (m_Bot->Stuck() && m_Fault.empty()) m_Fault = m_Bot->StuckLine();
    return frame;
}

void PlayedLevel::AfterResult()
{
    const auto& outcomes = m_Bot->Outcomes();
    const bool won = !outcomes.empty() && outcomes.back().Ending == Autoplayer::End::Won;
    if (won) ++m_Wins;
    // A win moves on to the level after the saved one, a loss spawns the saved one again.
    SaveManager::SetSavedLevel(won ? m_Level - 1 : m_Level);
    // Every round from here plays alike: the same random stream, the same balance to count up
    // from, a bot that has seen nothing yet.
    engine::Random::InitState(Seed);
    Coins::SetValue(0);
    m_Bot = std::make_unique<Autoplayer>(Autoplayer::Mode::Win, Seed);
    m_Bot->AttachToScene();
}

bool PlayedLevel::PlayInto(GameManager::GameStage stage, int frames)
{
    const int round = m_Rounds;
    while (m_Fault.empty() && m_Rounds == round)
    {
        const Frame frame = Play();
        if (frame.Stage == stage && !frame.Loading && frame.StageFrame >= frames) return true;
    }
    return false;
}

void PlayedLevel::PlayRounds(int rounds)
{
    const int until = m_Rounds + rounds;
    while (m_Rounds < until && m_Fault.empty())
        Play();
}

} // namespace bench
