#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <vector>

namespace contentgen
{

/// A filled region of an icon in pixel coordinates (x right, y down), told by an inside test and
/// bounded by a box so painting visits only the pixels it may cover. Shapes combine by set
/// operations, which is how parts are clipped to the body they sit on.
class Shape
{
public:
    /// A box between two corners whose corners are rounded by `radius`.
    static Shape Box(glm::vec2 min, glm::vec2 max, float radius = 0.0f);
    static Shape Ellipse(glm::vec2 center, glm::vec2 radii);
    static Shape Circle(glm::vec2 center, float radius) { return Ellipse(center, {radius, radius}); }
    /// A polygon of any form, by the even-odd rule.
    static Shape Polygon(std::vector<glm::vec2> points);

    Shape Intersect(const Shape& other) const;
    Shape Unite(const Shape& other) const;
    Shape Subtract(const Shape& other) const;

    bool Contains(glm::vec2 p) const { return m_Inside(p); }
    /// The box that holds every inside point.
    glm::vec2 Min() const { return m_Min; }
    glm::vec2 Max() const { return m_Max; }

private:
    Shape(std::function<bool(glm::vec2)> inside, glm::vec2 min, glm::vec2 max)
        : m_Inside(std::move(inside)), m_Min(min), m_Max(max)
    {
    }

    std::function<bool(glm::vec2)> m_Inside;
    glm::vec2 m_Min;
    glm::vec2 m_Max;
};

} // namespace contentgen
