#pragma once
#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/reflect/Reflect.h"
#include <vector>

/// Brings the service objects into the scene once per run: after "GameLoadedEvent" it waits
/// a few frames, so the first level is on screen before the services start.
class MonetizationInitializer : public engine::Behaviour
{
public:
    static constexpr int InitializeSkipFrameCount = 3;

    void Awake() override;
    void OnDestroy() override;
    void OnGameLoaded();

    static bool IsInitialized() { return Initialized; }
    /// Back to "not yet initialised" (the start-up phase runs this, as a fresh process would be).
    static void ResetForNewRun() { Initialized = false; }

    static void Reflect(engine::TypeBuilder<MonetizationInitializer>& type);

private:
    engine::Routine Initialize();

    std::vector<const engine::Template*> m_ObjectsToSpawn;
    static inline bool Initialized = false;
};
