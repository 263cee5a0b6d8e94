/*
 * Compresses raw RGBA pixels into a PNG held in memory, with stb appending its output to a string.
 */
#include "PngEncoder.h"
#include <stb_image_write.h>
#include <stdexcept>

namespace contentgen
{

std::string EncodeRgbaPng(const std::vector<std::uint8_t>& rgba, int width, int height, const char* what)
{
    std::string png;
    // These settings are globals of stb, so they are set before each write, not once.
    stbi_write_png_compression_level = 9;
    stbi_write_force_png_filter = -1;
    const int ok = stbi_write_png_to_func(
        [](void* context, void* data, int size)
        { static_cast<std::string*>(context)->append(static_cast<const char*>(data), size); },
        &png, width, height, 4, rgba.data(), width * 4);
    if (!ok) throw std::runtime_error(std::string("cannot encode ") + what + " as PNG");
    return png;
}

} // namespace contentgen
