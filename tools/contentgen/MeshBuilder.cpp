/*
 * Builds flat-shaded geometry by appending vertices, normals, colours and indices to m_Mesh. Box
 * works through Block; Block and BlockZ make eight corners for Hexahedron, which emits six Quads,
 * while Triangle and Append write to the mesh directly. Faces are given an outward hint instead of
 * relying on corner order, and are stored so that the cross product of their winding points
 * inwards. Vertices are not shared between faces, which keeps the edges hard.
 */
#include "MeshBuilder.h"
#include <stdexcept>

namespace contentgen
{

void MeshBuilder::Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                           const glm::vec3& outward, const glm::vec3& color)
{
    const glm::vec3 cross = glm::cross(b - a, c - a);
    // Zero-area triangles are dropped, since their normal cannot be normalised.
    if (glm::length(cross) < 1e-12f) return;
    glm::vec3 normal = glm::normalize(cross);
    const bool crossPointsOut = glm::dot(normal, outward) > 0.0f;
    if (!crossPointsOut) normal = -normal;
    const std::size_t base = m_Mesh.Positions.size();
    if (base + 3 > 65535) throw std::length_error("mesh too large for 16-bit indices");
    m_Mesh.Positions.push_back(a);
    // Swapping b and c when the cross product points out gives the inward winding: corners
    // (0,0,0), (1,0,0), (0,1,0) with outward +z are stored as a, c, b.
    m_Mesh.Positions.push_back(crossPointsOut ? c : b);
    m_Mesh.Positions.push_back(crossPointsOut ? b : c);
    for (int i = 0; i < 3; ++i)
    {
        m_Mesh.Normals.push_back(normal);
        m_Mesh.Colors.push_back(color);
        m_Mesh.Indices.push_back(static_cast<std::uint16_t>(base + i));
    }
}

void MeshBuilder::Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                       const glm::vec3& outward, const glm::vec3& color)
{
    // The cross product of the diagonals gives one balanced normal even when the four corners are
    // not quite flat.
    glm::vec3 normal = glm::cross(c - a, d - b);
    if (glm::length(normal) < 1e-12f) return;
    normal = glm::normalize(normal);
    // The hint only picks a side, so it need not be unit length or exactly perpendicular.
    if (glm::dot(normal, outward) < 0.0f) normal = -normal;
    // Four shared vertices, wound so that the plain cross product points inwards.
    const bool abcOut = glm::dot(glm::cross(b - a, c - a), normal) > 0.0f;
    // Swapping b and d reverses the winding but keeps a-c as the diagonal both triangles share.
    const glm::vec3 order[4] = {a, abcOut ? d : b, c, abcOut ? b : d};
    const std::size_t base = m_Mesh.Positions.size();
    if (base + 4 > 65535) throw std::length_error("mesh too large for 16-bit indices");
    for (const glm::vec3& p : order)
    {
        m_Mesh.Positions.push_back(p);
        m_Mesh.Normals.push_back(normal);
        m_Mesh.Colors.push_back(color);
    }
    for (const int i : {0, 1, 2, 0, 2, 3})
        m_Mesh.Indices.push_back(static_cast<std::uint16_t>(base + i));
}

// Corners 0-3 go round one end and 4-7 round the other in the same order. Each face is turned away
// from the average of the corners, so the shape should be convex. An end pinched to a point is
// simply skipped by Quad.
void MeshBuilder::Hexahedron(const glm::vec3 (&c)[8], const glm::vec3& color)
{
    glm::vec3 center(0.0f);
    for (const glm::vec3& p : c)
        center += p / 8.0f;
    auto face = [&](int a, int b, int cc, int d)
    {
        const glm::vec3 mid = (c[a] + c[b] + c[cc] + c[d]) / 4.0f;
        Quad(c[a], c[b], c[cc], c[d], mid - center, color);
    };
    face(0, 1, 2, 3); // bottom
    face(4, 5, 6, 7); // top
    face(0, 1, 5, 4); // back (-z)
    face(1, 2, 6, 5); // right (+x)
    face(2, 3, 7, 6); // front (+z)
    face(3, 0, 4, 7); // left (-x)
}

void MeshBuilder::Box(const glm::vec3& min, const glm::vec3& max, const glm::vec3& color)
{
    // These pairs hold x and z, so `.y` means depth here and in Block.
    const glm::vec2 center((min.x + max.x) / 2.0f, (min.z + max.z) / 2.0f);
    const glm::vec2 half((max.x - min.x) / 2.0f, (max.z - min.z) / 2.0f);
    Block(min.y, max.y, center, half, center, half, color);
}

// Joins a rectangle at y0 to one at y1, each given by its centre and half extents; different
// values at the two ends give a taper or a slant.
void MeshBuilder::Block(float y0, float y1, const glm::vec2& bc, const glm::vec2& bh, const glm::vec2& tc,
                        const glm::vec2& th, const glm::vec3& color)
{
    const glm::vec3 corners[8] = {
        {bc.x - bh.x, y0, bc.y - bh.y}, {bc.x + bh.x, y0, bc.y - bh.y}, {bc.x + bh.x, y0, bc.y + bh.y},
        {bc.x - bh.x, y0, bc.y + bh.y}, {tc.x - th.x, y1, tc.y - th.y}, {tc.x + th.x, y1, tc.y - th.y},
        {tc.x + th.x, y1, tc.y + th.y}, {tc.x - th.x, y1, tc.y + th.y},
    };
    Hexahedron(corners, color);
}

void MeshBuilder::BlockZ(float z0, float z1, const glm::vec2& bc, const glm::vec2& bh, const glm::vec2& fc,
                         const glm::vec2& fh, const glm::vec3& color)
{
    // Same corner layout as Block with z playing the part of y: (x, y) cross-sections at z0 and z1.
    const glm::vec3 corners[8] = {
        {bc.x - bh.x, bc.y - bh.y, z0}, {bc.x + bh.x, bc.y - bh.y, z0}, {bc.x + bh.x, bc.y + bh.y, z0},
        {bc.x - bh.x, bc.y + bh.y, z0}, {fc.x - fh.x, fc.y - fh.y, z1}, {fc.x + fh.x, fc.y - fh.y, z1},
        {fc.x + fh.x, fc.y + fh.y, z1}, {fc.x - fh.x, fc.y + fh.y, z1},
    };
    // Exchanging y and z mirrors the corner order, which is harmless because Hexahedron finds the
    // outward side from the centre.
    Hexahedron(corners, color);
}

void MeshBuilder::Append(const MeshData& other)
{
    const std::size_t base = m_Mesh.Positions.size();
    // Checked before anything is inserted, so a throw here leaves the mesh unchanged.
    if (base + other.Positions.size() > 65535) throw std::length_error("mesh too large for 16-bit indices");
    m_Mesh.Positions.insert(m_Mesh.Positions.end(), other.Positions.begin(), other.Positions.end());
    m_Mesh.Normals.insert(m_Mesh.Normals.end(), other.Normals.begin(), other.Normals.end());
    m_Mesh.Colors.insert(m_Mesh.Colors.end(), other.Colors.begin(), other.Colors.end());
    // The appended indices count from the other mesh's first vertex, so they are shifted: with 24
    // vertices already present, index 3 becomes 27.
    for (const std::uint16_t i : other.Indices)
        m_Mesh.Indices.push_back(static_cast<std::uint16_t>(base + i));
}

} // namespace contentgen
