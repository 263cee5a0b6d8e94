#include "CountingAllocator.h"
#include "PlayedLevel.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TextLabel.h"
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace
{

using Stage = GameManager::GameStage;

/// The busiest shipped level, a round played to warm every list and pool, then stopped
/// `frames` frames into `stage`: the systems below are timed on that world as it stands.
bool StopIn(benchmark::State& state, bench::PlayedLevel& game, Stage stage, int frames)
{
    if (game.Fault().empty()) game.PlayRounds(1);
    if (game.Fault().empty() && game.PlayInto(stage, frames)) return true;
    state.SkipWithError(game.Fault().empty() ? "the round never reached the stage" : game.Fault().c_str());
    return false;
}

/// One physics step of the busiest shipped level a second into the run: the footballer, the
/// ball, every defender and the keeper with their bodies, zones and triggers, the pitch. The
/// step is taken again and again on that world (the ball rolls on, the characters hold their
/// place). The timed loop must not allocate.
void BM_PhysicsStep(benchmark::State& state)
{
    bench::PlayedLevel game({.Name = "physics"});
    if (!StopIn(state, game, Stage::Dribbling, 120)) return;
    engine::PhysicsWorld& physics = game.Game().App().GetWorld().Extension<engine::PhysicsWorld>();
    for (int i = 0; i < 60; ++i)
        physics.Step();
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state)
        physics.Step();
    bench::FailOnAllocations(state, before, bench::AllocationCount());
    state.counters["opponents"] = game.Opponents();
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

/// The animation phase of the busiest shipped level a second into the run: the shipped
/// characters (models, skins, controllers) as the game left them, every animator evaluated
/// with the frame's time. The timed loop must not allocate.
void BM_AnimatorEvaluate(benchmark::State& state)
{
    bench::PlayedLevel game({.Name = "animation"});
    if (!StopIn(state, game, Stage::Dribbling, 120)) return;
    engine::World& world = game.Game().App().GetWorld();
    engine::AnimationSystem& animation = world.Extension<engine::AnimationSystem>();
    std::vector<engine::Animator*> animators;
    world.FindObjectsOfType(animators);
    for (int i = 0; i < 60; ++i)
        animation.Update();
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state)
        animation.Update();
    bench::FailOnAllocations(state, before, bench::AllocationCount());
    state.counters["animators"] = static_cast<double>(animators.size());
}
BENCHMARK(BM_AnimatorEvaluate)->Unit(benchmark::kMicrosecond);

/// A pass of UI layout on the menu of the busiest shipped level: with nothing changed since the
/// last pass (argument 0), and with one text changed before each pass (argument 1: the first
/// text of the menu alternates between two values of the same length). The timed loop must not
/// allocate.
void BM_UiLayout(benchmark::State& state)
{
    const bool changeText = state.range(0) != 0;
    bench::PlayedLevel game({.Name = changeText ? "layout-text" : "layout"});
    if (!StopIn(state, game, Stage::Menu, 30)) return;
    engine::World& world = game.Game().App().GetWorld();
    engine::EventSystem* events = engine::EventSystem::Current();
    engine::TextLabel* label = world.FindObjectOfType<engine::TextLabel>();
    if (!events || (changeText && !label))
    {
        state.SkipWithError("the menu has no event system or no text");
        return;
    }
    const std::string texts[2] = {label ? label->Text() + "1" : "", label ? label->Text() + "2" : ""};
    int next = 0;
    for (int i = 0; i < 10; ++i)
    {
        if (changeText) label->SetText(texts[(next++) & 1]);
        events->UpdateLayout();
    }
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state)
    {
        if (changeText) label->SetText(texts[(next++) & 1]);
        events->UpdateLayout();
    }
    bench::FailOnAllocations(state, before, bench::AllocationCount());
}
BENCHMARK(BM_UiLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
