#pragma once

namespace engine
{

/// The engine's earliest start-up phase: functions registered here run once before the first
/// scene loads (and again when a test simulates a fresh run), so process-wide state starts clean.
class Startup
{
public:
    using Hook = void (*)();

    /// Register from a static object: `static const engine::Startup::BeforeSceneLoad r(&Reset);`
    struct BeforeSceneLoad
    {
        explicit BeforeSceneLoad(Hook hook) { Startup::Add(hook); }
    };

    static void Add(Hook hook);
    /// Runs every registered hook, in registration order.
    static void RunBeforeSceneLoad();
};

} // namespace engine
