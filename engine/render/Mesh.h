#pragma once
#include "engine/assets/Asset.h"
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine
{

/// Triangles for the renderer: per-vertex positions and normals, optional per-vertex colours,
/// and three indices per triangle, counter-clockwise seen from the front. Read-only once loaded;
/// the renderer uploads it on first use.
class Mesh : public Asset
{
public:
    std::vector<glm::vec3> Positions;
    std::vector<glm::vec3> Normals;
    /// Empty, or one RGBA colour per vertex (multiplied with the renderer's colour).
    std::vector<glm::vec4> Colors;
    std::vector<std::uint32_t> Indices;

    /// Smallest and largest corner of the box around the positions; zero for an empty mesh.
    glm::vec3 BoundsMin() const { return m_BoundsMin; }
    glm::vec3 BoundsMax() const { return m_BoundsMax; }
    /// Recomputes the bounds after the positions changed.
    void RecalculateBounds();
    /// Smooth normals from the triangles (area-weighted), for meshes authored without any.
    void RecalculateNormals();

private:
    glm::vec3 m_BoundsMin{0.0f};
    glm::vec3 m_BoundsMax{0.0f};
};

} // namespace engine
