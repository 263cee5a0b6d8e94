#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace contentgen
{

/// An indexed triangle list with one normal and one colour per vertex, and optionally one
/// texture coordinate per vertex.
struct MeshData
{
    std::vector<glm::vec3> Positions;
    std::vector<glm::vec3> Normals;
    std::vector<glm::vec3> Colors;
    /// Empty for untextured meshes; u from the image's left edge, v from its top row (glTF).
    std::vector<glm::vec2> TexCoords;
    std::vector<std::uint16_t> Indices;

    bool Empty() const { return Indices.empty(); }
};

} // namespace contentgen
