#include "CountingAllocator.h"
#include "ShippedGame.h"
#include "characters/NpcCharacter.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "game/LevelObject.h"
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

const std::filesystem::path Content = std::filesystem::path(GOALRUSH_SOURCE_DIR) / "content";

int CountOf(const std::string& text, const std::string& word)
{
    int count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++count;
    return count;
}

/// The level whose template nests the most defenders and keepers.
int HeaviestLevel()
{
    int best = 1;
    int most = -1;
    for (const auto& entry : std::filesystem::directory_iterator(Content / "Prefabs" / "Levels"))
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

/// The shipped game, headless, on its busiest level, started again whenever the run ends.
class HeaviestLevelGame
{
public:
    explicit HeaviestLevelGame(int level) : m_Game({"heaviest", level}) { Restart(); }

    bool Dribbling() const { return m_Game.InStage(GameManager::GameStage::Dribbling); }

    int Opponents() const
    {
        std::vector<NpcCharacter*> npcs;
        if (LevelObject* level = LevelManager::Instance()->CurrentLevelObject())
            level->GetGameObject().GetComponentsInChildren<NpcCharacter>(npcs);
        return static_cast<int>(npcs.size());
    }

    void Frame() { m_Game.Frame(); }

    /// Plays on to the game's own respawn of the level after the result and its window, then taps
    /// into the run again and lets its first frames pass.
    void Restart()
    {
        while (!m_Game.InStage(GameManager::GameStage::Menu))
            m_Game.Frame();
        m_Game.Run(0.2);
        m_Game.Tap({0.5f, 0.4f}, 0.05);
        m_Game.Run(0.2);
    }

private:
    bench::ShippedGame m_Game;
};

/// One whole headless frame of the level with the most opponents while the footballer dribbles:
/// defenders patrolling, turning, running and sliding, the keeper waiting, the ball at his feet.
/// He runs straight on without steering, so the defenders get to run and slide at him; when a
/// tackle or the kicking zone ends the run, the level is spawned again with the clock stopped.
/// Allocations are counted over the timed frames only; the frame in which the run ends (a fall
/// starts the loss's timers) is a change of stage, not steady play, and is left out of the count.
void BM_HeaviestLevelFrame(benchmark::State& state)
{
    const int level = HeaviestLevel();
    HeaviestLevelGame game(level);
    if (!game.Dribbling())
    {
        state.SkipWithError("the tap did not start the run");
        return;
    }
    // Warm up over a few whole runs, so every list, pool and cache has reached its size.
    for (int run = 0; run < 3; ++run)
    {
        while (game.Dribbling())
            game.Frame();
        game.Restart();
    }

    std::size_t allocations = 0;
    long restarts = 0;
    for (auto _ : state)
    {
        const std::size_t before = bench::AllocationCount();
        game.Frame();
        benchmark::ClobberMemory();
        const std::size_t after = bench::AllocationCount();
        if (game.Dribbling())
        {
            allocations += after - before;
            continue;
        }
        state.PauseTiming();
        game.Restart();
        ++restarts;
        state.ResumeTiming();
    }
    bench::FailOnAllocations(state, 0, allocations);
    state.counters["level"] = level;
    state.counters["opponents"] = game.Opponents();
    state.counters["restarts"] = static_cast<double>(restarts);
}
BENCHMARK(BM_HeaviestLevelFrame)->Unit(benchmark::kMicrosecond);

} // namespace
