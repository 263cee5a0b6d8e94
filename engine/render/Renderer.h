#pragma once
#include <string_view>

namespace engine
{

class World;
struct PixelBuffer;

/// Draws a world: its enabled cameras in drawing order (each into its viewport, with its clear
/// flags and culling mask), then the UI of its canvases on top. One backend is chosen at
/// start-up: the GL one for windowed and offscreen runs, the null one for headless runs.
class Renderer
{
public:
    virtual ~Renderer() = default;

    /// Renders one frame of `world` at the current Screen size.
    virtual void Render(World& world) = 0;
    /// Blocks until the frame drawn last is complete (timing, read-back).
    virtual void Finish() {}
    /// The frame drawn last; false when this backend keeps no pixels.
    virtual bool ReadPixels(PixelBuffer& out) = 0;
    /// "null", "gl" or "gles".
    virtual std::string_view Name() const = 0;
};

} // namespace engine
