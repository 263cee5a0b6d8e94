#pragma once
#include "engine/core/Behaviour.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine
{

template <class T> class TypeBuilder;

/// Leaves a fading ribbon behind its object: while emitting, a point is added whenever the object
/// has moved `minVertexDistance` from the last one; each point lives `time` seconds of game time.
/// Points are in world space, or in the canvas's space when the trail sits on a UI canvas.
class TrailRenderer : public Behaviour
{
public:
    struct Point
    {
        glm::vec3 Position;
        double BornAt; ///< game time the point was added
    };

    bool Emitting() const { return m_Emitting; }
    void SetEmitting(bool emitting) { m_Emitting = emitting; }
    /// Lifetime of a point in seconds.
    float Time() const { return m_Time; }
    void SetTime(float seconds) { m_Time = seconds; }
    float StartWidth() const { return m_StartWidth; }
    float EndWidth() const { return m_EndWidth; }
    glm::vec4 StartColor() const { return m_StartColor; }
    glm::vec4 EndColor() const { return m_EndColor; }
    float MinVertexDistance() const { return m_MinVertexDistance; }

    /// Removes every point at once; the trail starts again from the object's next position.
    void Clear() { m_Points.clear(); }
    /// Live points, oldest first.
    const std::vector<Point>& Points() const { return m_Points; }
    int PositionCount() const { return static_cast<int>(m_Points.size()); }
    /// Age of a point as a fraction of its lifetime, 0 (new) to 1 (about to go).
    float AgeOf(const Point& point) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void Reflect(TypeBuilder<TrailRenderer>& t);

private:
    std::vector<Point> m_Points;
    bool m_Emitting = true;
    float m_Time = 5.0f;
    float m_StartWidth = 1.0f;
    float m_EndWidth = 0.0f;
    glm::vec4 m_StartColor{1.0f};
    glm::vec4 m_EndColor{1.0f, 1.0f, 1.0f, 0.0f};
    float m_MinVertexDistance = 0.1f;
    int m_MaxPoints = 256;
};

} // namespace engine
