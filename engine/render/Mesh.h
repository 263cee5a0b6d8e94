#pragma once
#include "engine/assets/Asset.h"
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine
{

/// Triangles for the renderer: per-vertex positions and normals, optional per-vertex colours and
/// texture coordinates, and three indices per triangle, counter-clockwise seen from the front.
/// Read-only once loaded; the renderer uploads it on first use.
class Mesh : public Asset
{
public:
    std::vector<glm::vec3> Positions;
    std::vector<glm::vec3> Normals;
    /// Empty, or one RGBA colour per vertex (multiplied with the renderer's colour).
    std::vector<glm::vec4> Colors;
    /// Empty, or one texture coordinate per vertex for the material's main texture, as GL
    /// samples a Texture: u from the image's left edge to its right, v from its bottom row (0)
    /// to its top (1). The glTF importer turns glTF's top-down v around.
    std::vector<glm::vec2> TexCoords;
    std::vector<std::uint32_t> Indices;

    /// Smallest and largest corner of the box around the positions; zero for an empty mesh.
    glm::vec3 BoundsMin() const { return m_BoundsMin; }
    glm::vec3 BoundsMax() const { return m_BoundsMax; }
    /// Recomputes the bounds after the positions changed.
    void RecalculateBounds();
    /// Smooth normals from the triangles (area-weighted), for meshes authored without any.
    void RecalculateNormals();

    /// A number no other mesh of the process shares (copies get their own), so a renderer can
    /// key its uploaded buffers by it without mistaking a new mesh for a freed one.
    std::uint64_t Serial() const { return m_Serial.Value; }
    /// Changes on MarkChanged: a mesh edited after its first draw is uploaded again.
    std::uint32_t Version() const { return m_Version; }
    void MarkChanged() { ++m_Version; }

private:
    struct SerialNumber
    {
        SerialNumber() : Value(Next()) {}
        SerialNumber(const SerialNumber&) : Value(Next()) {}
        SerialNumber& operator=(const SerialNumber&) { return *this; }
        static std::uint64_t Next();
        std::uint64_t Value;
    };

    SerialNumber m_Serial;
    std::uint32_t m_Version = 0;
    glm::vec3 m_BoundsMin{0.0f};
    glm::vec3 m_BoundsMax{0.0f};
};

} // namespace engine
