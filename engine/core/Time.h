#pragma once
#include <cstdint>

namespace engine
{

/// The clock of a World, advanced once per frame and once per fixed step.
struct Clock
{
    double Time = 0.0;      ///< game seconds at the start of this frame
    double FixedTime = 0.0; ///< game seconds at the current fixed step
    double UnscaledTime = 0.0;
    float DeltaTime = 0.0f;
    float UnscaledDeltaTime = 0.0f;
    float FixedDeltaTime = 0.02f;
    float TimeScale = 1.0f;
    std::int64_t FrameCount = 0;
    /// How far this frame's game time lies past the last fixed step, in steps (0 to 1): where
    /// between the last two physics poses the frame is drawn.
    float FixedStepFraction = 0.0f;
    bool InFixedStep = false;
};

/// Game time of the current World. Inside FixedUpdate and physics callbacks, Seconds and
/// DeltaTime report the fixed step's values.
class Time
{
public:
    static double Seconds();
    static float DeltaTime();
    static float FixedDeltaTime();
    static double UnscaledTime();
    static float UnscaledDeltaTime();
    static std::int64_t FrameCount();
    static float TimeScale();
    /// 0 pauses game time (a full-screen ad does); routines waiting on seconds wait with it.
    static void SetTimeScale(float scale);
};

} // namespace engine
