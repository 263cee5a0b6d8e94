/*
 * Answers each question from the clock of the current World at the moment of the call, keeping no
 * time of its own.
 */
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine
{

namespace
{
const Clock& Current()
{
    // Stands in when there is no World: DeltaTime reads 0, FixedDeltaTime 0.02 and TimeScale 1.
    static const Clock none;
    const World* world = World::Current();
    return world ? world->GetClock() : none;
}
} // namespace

double Time::Seconds()
{
    const Clock& c = Current();
    return c.InFixedStep ? c.FixedTime : c.Time;
}
float Time::DeltaTime()
{
    const Clock& c = Current();
    // A fixed step always covers FixedDeltaTime of game time; the time scale changes how many run.
    return c.InFixedStep ? c.FixedDeltaTime : c.DeltaTime;
}
float Time::FixedDeltaTime()
{
    return Current().FixedDeltaTime;
}
double Time::UnscaledTime()
{
    return Current().UnscaledTime;
}
float Time::UnscaledDeltaTime()
{
    return Current().UnscaledDeltaTime;
}
std::int64_t Time::FrameCount()
{
    return Current().FrameCount;
}
float Time::TimeScale()
{
    return Current().TimeScale;
}
void Time::SetTimeScale(float scale)
{
    // A scale of -1 is stored as 0; without a World the call does nothing.
    if (World* world = World::Current()) world->GetClock().TimeScale = scale < 0.0f ? 0.0f : scale;
}

} // namespace engine
