#pragma once
#include "engine/core/World.h"

namespace engine
{

/// Delivers the ad-mediation layer's callbacks on the main thread: every frame, in the Input
/// phase, it pumps AdMediation::Current() with the world's unscaled time. The layer attaches it
/// to the current world by itself on every Initialize, Load and Show, so no start-up code is needed.
class AdCallbackPump final : public WorldExtension
{
public:
    explicit AdCallbackPump(World& world);
    ~AdCallbackPump() override;
    AdCallbackPump(const AdCallbackPump&) = delete;
    AdCallbackPump& operator=(const AdCallbackPump&) = delete;

    /// Attaches a pump to the current world unless it has one.
    static void EnsureAttached();

private:
    void Pump();

    World& m_World;
};

} // namespace engine
