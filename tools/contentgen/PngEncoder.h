#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace contentgen
{

/// RGBA bytes, top row first, as a PNG file's contents; the same bytes give the same file on
/// every run (fixed compression level and filter), so regenerated content compares equal.
/// Throws std::runtime_error naming `what` if the image cannot be encoded.
std::string EncodeRgbaPng(const std::vector<std::uint8_t>& rgba, int width, int height, const char* what);

} // namespace contentgen
