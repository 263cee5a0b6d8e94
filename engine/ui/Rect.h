#pragma once
#include <algorithm>
#include <glm/vec2.hpp>

namespace engine
{

/// An axis-aligned rectangle: the corner with the smallest coordinates and the size.
struct Rect
{
    glm::vec2 Min{0.0f};
    glm::vec2 Size{0.0f};

    static Rect FromMinMax(glm::vec2 min, glm::vec2 max) { return {min, max - min}; }

    glm::vec2 Max() const { return Min + Size; }
    glm::vec2 Center() const { return Min + Size * 0.5f; }
    /// Edges included, so a point on the border of a button still hits it.
    bool Contains(glm::vec2 point) const
    {
        const glm::vec2 max = Max();
        return point.x >= Min.x && point.y >= Min.y && point.x <= max.x && point.y <= max.y;
    }
    /// The overlap of two rectangles; empty (zero size) when they do not meet.
    Rect Intersect(const Rect& other) const
    {
        const glm::vec2 min(std::max(Min.x, other.Min.x), std::max(Min.y, other.Min.y));
        const glm::vec2 max(std::min(Max().x, other.Max().x), std::min(Max().y, other.Max().y));
        return FromMinMax(min, glm::vec2(std::max(max.x, min.x), std::max(max.y, min.y)));
    }
    bool operator==(const Rect&) const = default;
};

} // namespace engine
