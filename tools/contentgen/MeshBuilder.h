#pragma once
#include "MeshData.h"
#include <glm/glm.hpp>

namespace contentgen
{

/// Assembles flat-shaded, vertex-coloured low-poly meshes from boxes and tapered blocks.
///
/// Winding: our world is left-handed (x right, y up, z forward) and the coordinates are stored as
/// they are, so a face that reads counter-clockwise from outside in that world has its plain cross
/// product (b - a) x (c - a) pointing inwards. Every face is wound that way; normals point outwards.
class MeshBuilder
{
public:
    /// An axis-aligned box between two corners.
    void Box(const glm::vec3& min, const glm::vec3& max, const glm::vec3& color);
    /// A block from height `y0` to `y1` whose cross-sections are rectangles with the given centres
    /// (x, z) and half extents (x, z), tapering linearly between the two ends.
    void Block(float y0, float y1, const glm::vec2& bottomCenter, const glm::vec2& bottomHalf,
               const glm::vec2& topCenter, const glm::vec2& topHalf, const glm::vec3& color);
    /// A block between two depths along z, for parts that stick forward (feet, noses, peaks).
    void BlockZ(float z0, float z1, const glm::vec2& backCenter, const glm::vec2& backHalf,
                const glm::vec2& frontCenter, const glm::vec2& frontHalf, const glm::vec3& color);
    /// One flat triangle; its corners may come in either order.
    void Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& outward,
                  const glm::vec3& color);
    /// A planar quad a-b-c-d (in order around its edge), split into two triangles.
    void Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
              const glm::vec3& outward, const glm::vec3& color);

    /// Appends another mesh's triangles.
    void Append(const MeshData& other);
    const MeshData& Mesh() const { return m_Mesh; }

private:
    /// Eight corners: bottom four then top four, each counter-clockwise from (-x, -z) seen from +y.
    void Hexahedron(const glm::vec3 (&corners)[8], const glm::vec3& color);

    MeshData m_Mesh;
};

} // namespace contentgen
