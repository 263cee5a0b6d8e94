#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace contentgen
{

/// Standard base64 with padding, as data URIs carry it.
std::string EncodeBase64(const std::vector<std::uint8_t>& bytes);

} // namespace contentgen
