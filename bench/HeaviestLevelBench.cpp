#include "CountingAllocator.h"
#include "FrameStats.h"
#include "PlayedLevel.h"
#include "engine/prefs/Prefs.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

using Stage = GameManager::GameStage;

const char* StageName(Stage stage)
{
    switch (stage)
    {
    case Stage::Menu:
        return "menu";
    case Stage::Dribbling:
        return "dribbling";
    case Stage::Kicking:
        return "kicking";
    case Stage::Waiting:
        return "waiting";
    }
    return "?";
}

/// Plays whole rounds of the level as the timed loop's frames: each iteration is one frame of
/// play, timed by itself (the spawn frame of a new round is loading and is timed apart). Before
/// the timed frames, two rounds warm every list, pool and cache up to its size, and a third is
/// played with every frame's allocations counted, so that the rule holds for every stage
/// however short the run.
bench::FrameStats PlayTimed(benchmark::State& state, bench::PlayedLevel& game)
{
    bench::FrameStats stats;
    if (!game.Fault().empty())
    {
        state.SkipWithError(game.Fault().c_str());
        return stats;
    }
    game.PlayRounds(2);
    bench::FrameStats checked;
    for (const int rounds = game.Rounds(); game.Rounds() == rounds && game.Fault().empty();)
        checked.Add(game.Play());
    // The warm-up's last saves are the saving thread's to finish before the timed frames begin.
    engine::Prefs::Flush();
    for (auto _ : state)
    {
        bench::PlayedLevel::Frame frame = game.Play();
        while (frame.Loading)
        {
            stats.Add(frame);
            frame = game.Play();
        }
        stats.Add(frame);
        state.SetIterationTime(frame.Seconds);
    }
    if (!game.Fault().empty())
    {
        state.SkipWithError(game.Fault().c_str());
        return stats;
    }
    if (checked.Allocations() > 0 || stats.Allocations() > 0)
    {
        const bench::PlayedLevel::Frame& first =
            checked.Allocations() > 0 ? checked.FirstAllocating() : stats.FirstAllocating();
        const std::string where = std::string("a frame allocated (") + StageName(first.Stage) + " frame " +
                                  std::to_string(first.StageFrame) + ")";
        bench::FailOnAllocations(state, 0, checked.Allocations() + stats.Allocations(), where.c_str());
    }
    else
        bench::FailOnAllocations(state, 0, 0);
    // GOALRUSH_BENCH_WORST=N lists the N costliest frames on stderr, to see which events to work on.
    if (const char* listed = std::getenv("GOALRUSH_BENCH_WORST"); listed && std::atoi(listed) > 0)
    {
        std::fprintf(stderr, "%s: the costliest frames at their best (stage:frame us, unsaved us)\n",
                     "BM_HeaviestLevelFrame");
        for (const auto& frame : stats.Costliest(static_cast<std::size_t>(std::atoi(listed))))
            std::fprintf(stderr, "  %s:%zu %.1f%s\n", StageName(static_cast<Stage>(frame.Stage)),
                         frame.StageFrame, frame.Seconds * 1e6,
                         frame.SecondsUnsaved == frame.Seconds ? "" : " (saved)");
    }
    state.counters["worst_us"] = stats.Worst() * 1e6;
    state.counters["worst_unsaved_us"] = stats.WorstWithoutSaving() * 1e6;
    state.counters["worst_stage"] = static_cast<double>(stats.WorstAt().first);
    state.counters["worst_stage_frame"] = static_cast<double>(stats.WorstAt().second);
    state.counters["longest_us"] = stats.Longest() * 1e6;
    state.counters["menu_us"] = stats.StageMean(Stage::Menu) * 1e6;
    state.counters["dribbling_us"] = stats.StageMean(Stage::Dribbling) * 1e6;
    state.counters["kicking_us"] = stats.StageMean(Stage::Kicking) * 1e6;
    state.counters["waiting_us"] = stats.StageMean(Stage::Waiting) * 1e6;
    state.counters["spawn_us"] = stats.Spawn() * 1e6;
    state.counters["rounds"] = game.Rounds();
    state.counters["wins"] = game.Wins();
    state.counters["level"] = game.Level();
    state.counters["opponents"] = game.Opponents();
    return stats;
}

/// Every frame of the busiest shipped level played through: the menu, the run with the
/// footballer steered round the defenders, the kick, the ball's flight, the result, the win
/// window with its coins flying, and the menu of the level spawned again. The time is the mean
/// frame; worst_us the costliest frame of a round (see FrameStats), per-stage means beside it.
void BM_HeaviestLevelFrame(benchmark::State& state)
{
    bench::PlayedLevel game({.Name = "heaviest"});
    PlayTimed(state, game);
}
BENCHMARK(BM_HeaviestLevelFrame)->Unit(benchmark::kMicrosecond)->UseManualTime();

/// The busiest level with more patrolling defenders: what one more defender costs a frame.
/// per_defender_us compares with the run without added defenders, when it ran first.
void BM_AddedDefenders(benchmark::State& state)
{
    static double withoutAdded = -1.0;
    const int added = static_cast<int>(state.range(0));
    bench::PlayedLevel game({.Name = "defenders-" + std::to_string(added), .AddedDefenders = added});
    const bench::FrameStats stats = PlayTimed(state, game);
    if (added == 0) withoutAdded = stats.Mean();
    if (added > 0 && withoutAdded >= 0.0)
        state.counters["per_defender_us"] = (stats.Mean() - withoutAdded) / added * 1e6;
}
BENCHMARK(BM_AddedDefenders)->Arg(0)->Arg(10)->Arg(30)->Unit(benchmark::kMicrosecond)->UseManualTime();

} // namespace
