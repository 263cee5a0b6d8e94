#pragma once
// OpenGL 3.3 core or OpenGL ES 3.0 through libepoxy, which loads either from the current context.
#include <epoxy/gl.h>

namespace engine
{

/// Whether textures take channel swizzles (WebGL 2 leaves them out of OpenGL ES 3.0).
constexpr bool HasTextureSwizzle = true;

/// True for desktop OpenGL, false for OpenGL ES.
inline bool IsDesktopGl()
{
    return epoxy_is_desktop_gl();
}

} // namespace engine
