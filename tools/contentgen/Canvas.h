#pragma once
#include "Shape.h"
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace contentgen
{

/// A square RGBA picture painted with anti-aliased shapes, for the shop icons. Each pixel is
/// sampled on a 4x4 grid, so edges, including those inside a shape's own shading, come out
/// smooth. Everything is plain float arithmetic in a fixed order: the same calls give the same
/// pixels, and so the same PNG bytes, on every run.
class Canvas
{
public:
    /// Colour (straight, not premultiplied) of a shape at a point.
    using Shader = std::function<glm::vec4(glm::vec2)>;

    /// A transparent picture of `size` by `size` pixels.
    explicit Canvas(int size);

    int Size() const { return m_Size; }
    void Fill(const Shape& shape, const glm::vec4& color);
    void Fill(const Shape& shape, const glm::vec3& color) { Fill(shape, glm::vec4(color, 1.0f)); }
    void Fill(const Shape& shape, const Shader& shader);
    /// Puts a rim of `width` pixels in `color` behind everything painted so far, following its
    /// silhouette, so the icon reads on light and dark backgrounds alike.
    void Outline(float width, const glm::vec3& color);
    /// Premultiplied colour of one pixel.
    glm::vec4 Pixel(int x, int y) const { return m_Pixels[static_cast<std::size_t>(y) * m_Size + x]; }
    /// The picture as PNG bytes, 8 bits per channel, straight alpha.
    std::string EncodePng() const;

private:
    int m_Size;
    std::vector<glm::vec4> m_Pixels;
};

} // namespace contentgen
