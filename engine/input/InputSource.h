#pragma once
#include "engine/input/InputEvent.h"
#include <vector>

namespace engine
{

/// Where input comes from: the SDL device layer or a scripted timeline. The game cannot tell them
/// apart; it only sees the per-frame state that Input builds from the events.
class InputSource
{
public:
    virtual ~InputSource() = default;

    /// Appends, oldest first, every event that happened up to game time `time`. Called once per
    /// frame at the start of the frame; `out` keeps its capacity between frames.
    virtual void Collect(double time, std::vector<InputEvent>& out) = 0;
};

} // namespace engine
