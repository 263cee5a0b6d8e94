#pragma once
#include "engine/core/Behaviour.h"

#include <cstddef>
#include <glm/glm.hpp>
#include <vector>

namespace engine
{

template <class T> class TypeBuilder;

/// A polyline drawn as a flat ribbon that faces the camera. The point list is the line's own
/// storage: growing the count keeps the points already set and adds points at the origin.
class LineRenderer : public Behaviour
{
public:
    int PositionCount() const { return static_cast<int>(m_Positions.size()); }
    /// Counts below zero are taken as zero.
    void SetPositionCount(int count);
    glm::vec3 GetPosition(int index) const { return m_Positions[static_cast<std::size_t>(index)]; }
    void SetPosition(int index, const glm::vec3& position)
    {
        m_Positions[static_cast<std::size_t>(index)] = position;
    }
    const std::vector<glm::vec3>& Positions() const { return m_Positions; }

    /// World units at the first and at the last point, blended along the line.
    float StartWidth() const { return m_StartWidth; }
    float EndWidth() const { return m_EndWidth; }
    void SetWidth(float start, float end);
    /// RGBA at the first and the last point.
    glm::vec4 StartColor() const { return m_StartColor; }
    glm::vec4 EndColor() const { return m_EndColor; }
    void SetColors(const glm::vec4& start, const glm::vec4& end);
    /// Points are world positions (true) or positions in the object's frame (false).
    bool UseWorldSpace() const { return m_UseWorldSpace; }
    void SetUseWorldSpace(bool world) { m_UseWorldSpace = world; }
    /// Drawn over the whole 3D scene, whatever lies in front of it or around it (a stroke drawn
    /// on the screen, say), rather than among the scene's objects; not fogged.
    bool Overlay() const { return m_Overlay; }
    void SetOverlay(bool overlay) { m_Overlay = overlay; }

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<LineRenderer>& t);

private:
    std::vector<glm::vec3> m_Positions;
    float m_StartWidth = 0.1f;
    float m_EndWidth = 0.1f;
    glm::vec4 m_StartColor{1.0f};
    glm::vec4 m_EndColor{1.0f};
    bool m_UseWorldSpace = true;
    bool m_Overlay = false;
};

} // namespace engine
