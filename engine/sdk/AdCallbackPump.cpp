/*
 * Ties ad callback delivery to a world's Callbacks phase for as long as the extension lives, and
 * stops delivering once that world is shutting down.
 */
#include "engine/sdk/AdCallbackPump.h"
#include "engine/sdk/AdMediation.h"

namespace engine
{

AdCallbackPump::AdCallbackPump(World& world) : m_World(world)
{
    m_World.Phase(FramePhase::Callbacks).Add(Delegate<void()>(this, &AdCallbackPump::Pump));
}

AdCallbackPump::~AdCallbackPump()
{
    m_World.Phase(FramePhase::Callbacks).Remove(Delegate<void()>(this, &AdCallbackPump::Pump));
}

void AdCallbackPump::EnsureAttached()
{
    if (World* world = World::Current(); world && !world->FindExtension<AdCallbackPump>())
        world->Extension<AdCallbackPump>();
}

void AdCallbackPump::Pump()
{
    if (m_World.IsShuttingDown()) return;
    // The layer is looked up on each pump, so a replacement is picked up without attaching again.
    AdMediation::Current().Pump(m_World.GetClock().UnscaledTime);
}

} // namespace engine
