#pragma once
#include "MeshData.h"
#include <glm/glm.hpp>

namespace contentgen
{

/// Assembles the large, textured, flat-shaded surfaces of the stadium: quads split into a grid
/// (so per-vertex fog and light stay smooth across a stand 60 m long) with texture coordinates
/// interpolated from their corners, and plain boxes. Winding as MeshBuilder: the plain cross
/// product of a front face points inwards, normals point outwards.
class SurfaceBuilder
{
public:
    /// A corner of a quad: where it is and which texture point it shows.
    struct Corner
    {
        glm::vec3 Position;
        glm::vec2 Uv;
    };

    /// The planar quad a-b-c-d (in order around its edge, a to b along u), split into
    /// `cellsU` x `cellsV` cells, facing `outward`.
    void Quad(const Corner& a, const Corner& b, const Corner& c, const Corner& d, const glm::vec3& outward,
              const glm::vec3& color, int cellsU = 1, int cellsV = 1);
    /// The same quad seen from both sides (a net, a thin banner).
    void TwoSidedQuad(const Corner& a, const Corner& b, const Corner& c, const Corner& d,
                      const glm::vec3& normal, const glm::vec3& color, int cellsU = 1, int cellsV = 1);
    /// An axis-aligned box between two corners; every face shows texture point `uv`.
    void Box(const glm::vec3& min, const glm::vec3& max, const glm::vec3& color, const glm::vec2& uv = {});

    const MeshData& Mesh() const { return m_Mesh; }
    /// The mesh without texture coordinates, for surfaces drawn in their vertex colours only.
    MeshData Untextured() const;

private:
    void Cell(const Corner (&corners)[4], const glm::vec3& normal, const glm::vec3& color);

    MeshData m_Mesh;
};

} // namespace contentgen
