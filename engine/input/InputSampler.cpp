#include "engine/input/InputSampler.h"
#include "engine/input/Input.h"

namespace engine
{

InputSampler::InputSampler(World& world) : m_World(world)
{
    m_World.Phase(FramePhase::Input).Add(Delegate<void()>(this, &InputSampler::Sample));
}

InputSampler::~InputSampler()
{
    m_World.Phase(FramePhase::Input).Remove(Delegate<void()>(this, &InputSampler::Sample));
}

void InputSampler::Sample()
{
    const Clock& clock = m_World.GetClock();
    // Real seconds, not game time: a paused game (a full-screen ad) still takes the touch that closes it.
    Input::BeginFrame(clock.UnscaledTime, clock.UnscaledDeltaTime);
}

} // namespace engine
