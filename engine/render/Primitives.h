#pragma once

namespace engine
{

class Mesh;

/// Built-in meshes for code-made scenes (markers, previews, tests), made once and kept for the
/// process. All have normals and texture coordinates; sizes follow the usual editor primitives.
class Primitives
{
public:
    /// A unit cube centred on the origin.
    static const Mesh& Cube();
    /// A sphere of radius 0.5 centred on the origin.
    static const Mesh& Sphere();
    /// A 10 x 10 square in the xz plane facing +y.
    static const Mesh& Plane();
    /// A unit square in the xy plane facing -z (towards a camera looking along +z).
    static const Mesh& Quad();
};

} // namespace engine
