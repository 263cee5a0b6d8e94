#pragma once
#include "Shape.h"
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace contentgen
{

/// A rectangular RGBA picture for the scenery textures (grass, net, crowd, boards). Shapes are
/// sampled on a 4x4 grid per pixel for smooth edges; pixels are kept in straight colour so that
/// transparent texels keep the colour of the net they border, and filtering does not darken it.
/// Plain float arithmetic in a fixed order: the same calls give the same PNG bytes every run.
class TextureImage
{
public:
    /// Every pixel `background`.
    TextureImage(int width, int height, const glm::vec4& background);

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    glm::vec4 Pixel(int x, int y) const { return m_Pixels[Index(x, y)]; }
    void SetPixel(int x, int y, const glm::vec4& color) { m_Pixels[Index(x, y)] = color; }
    /// Paints `shape` (pixel coordinates, y down) over the picture.
    void Fill(const Shape& shape, const glm::vec4& color);
    void Fill(const Shape& shape, const glm::vec3& color) { Fill(shape, glm::vec4(color, 1.0f)); }

    /// 8 bits per channel, straight alpha.
    std::string EncodePng() const;

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * m_Width + x; }

    int m_Width;
    int m_Height;
    std::vector<glm::vec4> m_Pixels;
};

} // namespace contentgen
