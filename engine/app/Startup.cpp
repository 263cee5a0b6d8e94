/*
 * Collects plain function pointers in one process-wide list and runs them in the order they were
 * added.
 */
#include "engine/app/Startup.h"
#include <vector>

namespace engine
{

namespace
{
std::vector<Startup::Hook>& Hooks()
{
    static std::vector<Startup::Hook> hooks;
    return hooks;
}
} // namespace

void Startup::Add(Hook hook)
{
    Hooks().push_back(hook);
}

void Startup::RunBeforeSceneLoad()
{
    for (Hook hook : Hooks())
        hook();
}

} // namespace engine
