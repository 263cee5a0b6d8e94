#pragma once
#include "engine/core/World.h"

namespace engine
{

/// Hooks Input into a world's frame: samples the input source first thing in every frame
/// (FramePhase::Input). Made by Input::Attach.
class InputSampler final : public WorldExtension
{
public:
    explicit InputSampler(World& world);
    ~InputSampler() override;
    InputSampler(const InputSampler&) = delete;
    InputSampler& operator=(const InputSampler&) = delete;

private:
    void Sample();

    World& m_World;
};

} // namespace engine
