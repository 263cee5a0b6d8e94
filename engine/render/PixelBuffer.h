#pragma once
#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <vector>

namespace engine
{

/// A read-back frame: RGBA, 8 bits a channel, rows from the bottom of the screen up (screen
/// pixels have their origin at the bottom-left, so At(x, y) takes screen coordinates).
struct PixelBuffer
{
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgba;

    glm::u8vec4 At(int x, int y) const
    {
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)) *
            4u;
        return {Rgba[i], Rgba[i + 1], Rgba[i + 2], Rgba[i + 3]};
    }
    /// Writes a PNG (top row first, as image viewers expect); false when the file cannot be written.
    bool SavePng(const std::filesystem::path& file) const;
};

} // namespace engine
