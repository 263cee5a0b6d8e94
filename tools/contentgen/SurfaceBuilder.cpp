/*
 * Collects flat-shaded quads into one indexed mesh that only ever grows. Boxes and two-sided quads
 * are broken down into Quad calls; Quad settles the normal and splits the surface into a grid, and
 * Cell fixes the winding and appends the vertices. Cells share no vertices, so each keeps its own
 * normal.
 */
#include "SurfaceBuilder.h"
#include <stdexcept>

namespace contentgen
{

namespace
{
// Blends position and texture point with the same weights: s runs from a to b and from d to c, t
// from edge a-b to edge d-c. So (0, 0) gives a and (1, 1) gives c.
SurfaceBuilder::Corner Bilinear(const SurfaceBuilder::Corner& a, const SurfaceBuilder::Corner& b,
                                const SurfaceBuilder::Corner& c, const SurfaceBuilder::Corner& d, float s,
                                float t)
{
    const glm::vec3 p =
        (a.Position * (1 - s) + b.Position * s) * (1 - t) + (d.Position * (1 - s) + c.Position * s) * t;
    const glm::vec2 uv = (a.Uv * (1 - s) + b.Uv * s) * (1 - t) + (d.Uv * (1 - s) + c.Uv * s) * t;
    return {p, uv};
}
} // namespace

void SurfaceBuilder::Quad(const Corner& a, const Corner& b, const Corner& c, const Corner& d,
                          const glm::vec3& outward, const glm::vec3& color, int cellsU, int cellsV)
{
    // The cross product of the diagonals is perpendicular to the quad whichever way round its
    // corners run. Only the sign of its dot product with `outward` matters, so that vector need
    // not be unit length.
    glm::vec3 normal = glm::cross(c.Position - a.Position, d.Position - b.Position);
    // A quad without area is dropped silently; normalizing its zero vector would give NaN normals.
    if (glm::length(normal) < 1e-12f) return;
    normal = glm::normalize(normal);
    if (glm::dot(normal, outward) < 0.0f) normal = -normal;
    for (int j = 0; j < cellsV; ++j)
        for (int i = 0; i < cellsU; ++i)
        {
            // One cell's s1 is computed exactly as the next cell's s0, so shared edges coincide
            // without cracks.
            const float s0 = float(i) / cellsU, s1 = float(i + 1) / cellsU;
            const float t0 = float(j) / cellsV, t1 = float(j + 1) / cellsV;
            const Corner cell[4] = {Bilinear(a, b, c, d, s0, t0), Bilinear(a, b, c, d, s1, t0),
                                    Bilinear(a, b, c, d, s1, t1), Bilinear(a, b, c, d, s0, t1)};
            Cell(cell, normal, color);
        }
}

void SurfaceBuilder::TwoSidedQuad(const Corner& a, const Corner& b, const Corner& c, const Corner& d,
                                  const glm::vec3& normal, const glm::vec3& color, int cellsU, int cellsV)
{
    Quad(a, b, c, d, normal, color, cellsU, cellsV);
    // The negated normal makes Cell reverse the winding, and the second set of vertices lets each
    // side be lit by its own normal.
    Quad(a, b, c, d, -normal, color, cellsU, cellsV);
}

void SurfaceBuilder::Cell(const Corner (&corners)[4], const glm::vec3& normal, const glm::vec3& color)
{
    const glm::vec3& a = corners[0].Position;
    // If a, b, c already turn towards the normal, the order becomes 0, 3, 2, 1, so the emitted
    // triangles' cross product points inwards. Each corner takes its texture point along, so
    // reordering does not mirror the image.
    const bool abcOut = glm::dot(glm::cross(corners[1].Position - a, corners[2].Position - a), normal) > 0.0f;
    const int order[4] = {0, abcOut ? 3 : 1, 2, abcOut ? 1 : 3};
    const std::size_t base = m_Mesh.Positions.size();
    // Checked before anything is appended, so a throw leaves the earlier cells intact. The limit
    // works out at 16383 cells.
    if (base + 4 > 65535) throw std::length_error("mesh too large for 16-bit indices");
    for (const int k : order)
    {
        m_Mesh.Positions.push_back(corners[k].Position);
        m_Mesh.Normals.push_back(normal);
        m_Mesh.Colors.push_back(color);
        m_Mesh.TexCoords.push_back(corners[k].Uv);
    }
    for (const int i : {0, 1, 2, 0, 2, 3})
        m_Mesh.Indices.push_back(static_cast<std::uint16_t>(base + i));
}

void SurfaceBuilder::Box(const glm::vec3& min, const glm::vec3& max, const glm::vec3& color,
                         const glm::vec2& uv)
{
    const glm::vec3 center = (min + max) * 0.5f;
    auto face = [&](glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3)
    {
        // The direction from the box's centre to the face's centre serves as outward, so the
        // corner lists below may wind either way.
        const glm::vec3 mid = (p0 + p1 + p2 + p3) * 0.25f;
        Quad({p0, uv}, {p1, uv}, {p2, uv}, {p3, uv}, mid - center, color);
    };
    // Corners 0 to 3 go round the bottom and 4 to 7 lie directly above them.
    const glm::vec3 c[8] = {{min.x, min.y, min.z}, {max.x, min.y, min.z}, {max.x, min.y, max.z},
                            {min.x, min.y, max.z}, {min.x, max.y, min.z}, {max.x, max.y, min.z},
                            {max.x, max.y, max.z}, {min.x, max.y, max.z}};
    face(c[0], c[1], c[2], c[3]);
    face(c[4], c[5], c[6], c[7]);
    face(c[0], c[1], c[5], c[4]);
    face(c[1], c[2], c[6], c[5]);
    face(c[2], c[3], c[7], c[6]);
    face(c[3], c[0], c[4], c[7]);
}

MeshData SurfaceBuilder::Untextured() const
{
    MeshData mesh = m_Mesh;
    mesh.TexCoords.clear();
    return mesh;
}

} // namespace contentgen
