#pragma once
#include "platform/GlApi.h"
#include <string_view>

namespace engine
{

/// A linked GL program built from one GLSL source that holds both stages, each inside
/// `#ifdef VERTEX` / `#ifdef FRAGMENT`. The prelude in front of it names the GLSL dialect:
/// "#version 330 core" on desktop GL, "#version 300 es" with default precisions on GLES, so one
/// set of shaders serves both. Vertex attributes sit at fixed locations (see Attribute).
class GlProgram
{
public:
    /// The attribute locations every vertex layout of the renderer uses.
    enum Attribute : GLuint
    {
        Position = 0,
        Normal = 1,
        Color = 2,
        TexCoord = 3,
    };

    GlProgram() = default;
    /// Compiles and links; throws std::runtime_error with the driver's log, naming `name`.
    GlProgram(std::string_view name, std::string_view source, bool gles);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;

    GLuint Id() const { return m_Id; }
    /// -1 for a uniform the driver optimised away (setting it is then a no-op, as GL allows).
    GLint Uniform(const char* name) const;

private:
    GLuint m_Id = 0;
};

} // namespace engine
