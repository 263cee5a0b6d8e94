/*
 * Spawns the configured prefabs once per run, on the game-loaded signal. Awake subscribes, the
 * first raise unsubscribes and starts the delayed spawn, and the static Initialized flag keeps
 * another instance from spawning a second set.
 */
#include "services/MonetizationInitializer.h"
#include "engine/app/Startup.h"
#include "engine/core/World.h"
#include "services/MonetizationEventHandler.h"

static const engine::Registrar<MonetizationInitializer> Registration("MonetizationInitializer");

namespace
{
const engine::Startup::BeforeSceneLoad ResetAtStartup(&MonetizationInitializer::ResetForNewRun);
}

void MonetizationInitializer::Reflect(engine::TypeBuilder<MonetizationInitializer>& type)
{
    type.Field("m_ObjectsToSpawn", &MonetizationInitializer::m_ObjectsToSpawn);
}

void MonetizationInitializer::Awake()
{
    MonetizationEventHandler::Subscribe(MonetizationEventHandler::GameLoadedEvent,
                                        {this, &MonetizationInitializer::OnGameLoaded});
}

void MonetizationInitializer::OnDestroy()
{
    // Matters when the object dies before the signal; after OnGameLoaded there is nothing left to
    // remove and the call changes nothing.
    MonetizationEventHandler::Unsubscribe(MonetizationEventHandler::GameLoadedEvent,
                                          {this, &MonetizationInitializer::OnGameLoaded});
}

void MonetizationInitializer::OnGameLoaded()
{
    MonetizationEventHandler::Unsubscribe(MonetizationEventHandler::GameLoadedEvent,
                                          {this, &MonetizationInitializer::OnGameLoaded});
    if (Initialized) return;
    StartCoroutine(Initialize());
    // Set while the routine is still waiting, so a raise during those frames cannot start it
    // again.
    Initialized = true;
}

engine::Routine MonetizationInitializer::Initialize()
{
    for (int i = 0; i < InitializeSkipFrameCount; ++i)
        co_await engine::NextFrame{};
    for (const engine::Template* prefab : m_ObjectsToSpawn)
        if (prefab) prefab->Instantiate(GetWorld());
}
