#pragma once
#include "engine/render/Renderer.h"

#include <cstdint>

namespace engine
{

/// The headless backend: draws nothing, so tests and the harness run without a display.
class NullRenderer final : public Renderer
{
public:
    void Render(World&) override { ++m_Frames; }
    bool ReadPixels(PixelBuffer&) override { return false; }
    std::string_view Name() const override { return "null"; }
    /// Frames asked for so far.
    std::int64_t Frames() const { return m_Frames; }

private:
    std::int64_t m_Frames = 0;
};

} // namespace engine
