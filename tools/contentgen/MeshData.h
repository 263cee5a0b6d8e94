#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace contentgen
{

/// An indexed triangle list with one normal and one colour per vertex.
struct MeshData
{
    std::vector<glm::vec3> Positions;
    std::vector<glm::vec3> Normals;
    std::vector<glm::vec3> Colors;
    std::vector<std::uint16_t> Indices;

    bool Empty() const { return Indices.empty(); }
};

} // namespace contentgen
