/*
 * Derives bounds and normals from a mesh's public arrays and hands out process-wide serial
 * numbers. Neither recalculation changes the version, so an edit to a mesh already drawn must be
 * followed by MarkChanged.
 */
#include "engine/render/Mesh.h"

#include <atomic>

namespace engine
{

std::uint64_t Mesh::SerialNumber::Next()
{
    static std::atomic<std::uint64_t> counter{0};
    // Atomic, so meshes created on different threads still get distinct numbers; the first is 1.
    return ++counter;
}

void Mesh::RecalculateBounds()
{
    if (Positions.empty())
    {
        m_BoundsMin = m_BoundsMax = glm::vec3(0.0f);
        return;
    }
    // Starts from a real point, since starting from zero would always pull the origin into the
    // box.
    m_BoundsMin = m_BoundsMax = Positions.front();
    for (const glm::vec3& p : Positions)
    {
        m_BoundsMin = glm::min(m_BoundsMin, p);
        m_BoundsMax = glm::max(m_BoundsMax, p);
    }
}

void Mesh::RecalculateNormals()
{
    Normals.assign(Positions.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i + 2 < Indices.size(); i += 3)
    {
        const std::uint32_t a = Indices[i], b = Indices[i + 1], c = Indices[i + 2];
        // A triangle with an index out of range is skipped whole.
        if (a >= Positions.size() || b >= Positions.size() || c >= Positions.size()) continue;
        // The cross product's length is twice the area: bigger faces weigh more.
        const glm::vec3 n = glm::cross(Positions[b] - Positions[a], Positions[c] - Positions[a]);
        Normals[a] += n;
        Normals[b] += n;
        Normals[c] += n;
    }
    for (glm::vec3& n : Normals)
    {
        const float length = glm::length(n);
        // Vertices without any face area would divide by zero, so they point up instead.
        n = length > 0.0f ? n / length : glm::vec3(0, 1, 0);
    }
}

} // namespace engine
