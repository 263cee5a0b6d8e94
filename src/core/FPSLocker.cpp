/*
 * Awake sets both values on the application itself, as soon as the component is created.
 */
#include "core/FPSLocker.h"
#include "engine/app/Application.h"

static const engine::Registrar<FPSLocker> Registration("FPSLocker");

void FPSLocker::Reflect(engine::TypeBuilder<FPSLocker>&) {}

void FPSLocker::Awake()
{
    engine::Application::SetTargetFrameRate(TargetFrameRate);
    engine::Application::SetVSyncCount(0);
}
