#pragma once
#include "engine/render/Renderer.h"

#include <memory>

namespace engine
{

/// The OpenGL 3.3 core / OpenGL ES 3.0 backend (the dialect is read from the current context).
/// Meshes are uploaded once into a buffer pair each; a frame sorts opaque draws by texture and
/// material, then draws shadow discs, transparent surfaces back to front, lines and trails,
/// then the UI batches; streamed geometry goes through buffers that keep their size, so a
/// steady frame allocates nothing.
class GlRenderer final : public Renderer
{
public:
    /// Where frames go: the window's back buffer, or an offscreen colour and depth target of
    /// the Screen's size (screenshots, tests, benchmarks), which ReadPixels reads.
    enum class Target
    {
        Window,
        Offscreen,
    };

    /// Needs a current GL context; throws std::runtime_error when a shader does not build.
    explicit GlRenderer(Target target);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void Render(World& world) override;
    void Finish() override;
    bool ReadPixels(PixelBuffer& out) override;
    std::string_view Name() const override;

    /// Draw calls of the last frame.
    int DrawCalls() const;

private:
    struct State;
    std::unique_ptr<State> m_State;
};

} // namespace engine
