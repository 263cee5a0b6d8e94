/*
 * Builds inside tests with bounding boxes. Combining shapes copies both tests into a new one, so
 * the result does not depend on its operands staying alive.
 */
#include "Shape.h"
#include <algorithm>

namespace contentgen
{

Shape Shape::Box(glm::vec2 min, glm::vec2 max, float radius)
{
    // The cap of half the shorter side keeps the inner box from turning negative: a 10 by 4 box
    // with radius 5 gets 2.
    const float r = std::min({radius, (max.x - min.x) / 2.0f, (max.y - min.y) / 2.0f});
    const glm::vec2 center = (min + max) / 2.0f;
    const glm::vec2 inner = (max - min) / 2.0f - r;
    return Shape(
        [=](glm::vec2 p)
        {
            // This is the distance past the inner box, zero on an axis where the point lies within
            // it, so only the corners come out round.
            const glm::vec2 q = glm::max(glm::abs(p - center) - inner, glm::vec2(0.0f));
            return glm::dot(q, q) <= r * r;
        },
        min, max);
}

Shape Shape::Ellipse(glm::vec2 center, glm::vec2 radii)
{
    return Shape(
        [=](glm::vec2 p)
        {
            const glm::vec2 q = (p - center) / radii;
            return glm::dot(q, q) <= 1.0f;
        },
        center - radii, center + radii);
}

Shape Shape::Polygon(std::vector<glm::vec2> points)
{
    glm::vec2 min(1e9f), max(-1e9f);
    for (const glm::vec2& p : points)
    {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    return Shape(
        [points = std::move(points)](glm::vec2 p)
        {
            bool inside = false;
            for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
            {
                const glm::vec2 a = points[i], b = points[j];
                // The first comparison skips level edges, so the division never meets a zero
                // height, and counts a vertex shared by two edges consistently.
                if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
                    inside = !inside;
            }
            return inside;
        },
        min, max);
}

Shape Shape::Intersect(const Shape& other) const
{
    return Shape([a = m_Inside, b = other.m_Inside](glm::vec2 p) { return a(p) && b(p); },
                 glm::max(m_Min, other.m_Min), glm::min(m_Max, other.m_Max));
}

Shape Shape::Unite(const Shape& other) const
{
    return Shape([a = m_Inside, b = other.m_Inside](glm::vec2 p) { return a(p) || b(p); },
                 glm::min(m_Min, other.m_Min), glm::max(m_Max, other.m_Max));
}

Shape Shape::Subtract(const Shape& other) const
{
    // Cutting away cannot enlarge the region, so its own box still holds.
    return Shape([a = m_Inside, b = other.m_Inside](glm::vec2 p) { return a(p) && !b(p); }, m_Min, m_Max);
}

} // namespace contentgen
