#pragma once
// WebGL 2, which Emscripten offers as OpenGL ES 3.0.
#include <GLES3/gl3.h>

namespace engine
{

/// Whether textures take channel swizzles (WebGL 2 leaves them out of OpenGL ES 3.0).
constexpr bool HasTextureSwizzle = false;

/// A browser only has OpenGL ES.
inline bool IsDesktopGl()
{
    return false;
}

} // namespace engine
