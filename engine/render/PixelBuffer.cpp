#include "engine/render/PixelBuffer.h"

#include <stb_image_write.h>

namespace engine
{

bool PixelBuffer::SavePng(const std::filesystem::path& file) const
{
    if (Width <= 0 || Height <= 0 ||
        Rgba.size() < static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height) * 4u)
        return false;
    // Start at the top row and step backwards through memory: the file wants top-down rows.
    const int stride = Width * 4;
    const std::uint8_t* top =
        Rgba.data() + static_cast<std::size_t>(stride) * static_cast<std::size_t>(Height - 1);
    return stbi_write_png(file.string().c_str(), Width, Height, 4, top, -stride) != 0;
}

} // namespace engine
