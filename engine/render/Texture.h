#pragma once
#include "engine/assets/Asset.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

/// An RGBA image for materials and sprites, 8 bits a channel, its rows stored from the bottom
/// of the picture up (row 0 is v = 0, as GL samples it). Image files are read with stb_image on
/// first request and kept for the process under their content path; the renderer uploads them
/// on first draw.
class Texture final : public Asset
{
public:
    Texture(int width, int height, std::vector<std::uint8_t> rgba);

    /// The texture of an image file by content path with its extension ("Textures/Pitch.png"),
    /// relative to the current AssetDatabase's root. Null when the file is missing or unreadable;
    /// that is logged once per path.
    static const Texture* Find(std::string_view path);
    /// Registers a texture made in code under a content path, replacing any loaded one (tests,
    /// generated images).
    static const Texture* Add(std::string_view path, std::unique_ptr<Texture> texture);
    /// Forgets every cached texture (tests; the renderer's uploads are keyed by Serial).
    static void ClearCache();
    /// Reads an image file; throws ContentError naming the file when it cannot be decoded.
    static std::unique_ptr<Texture> Load(const std::filesystem::path& file);

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    /// Width x Height x 4 bytes, bottom row first.
    const std::vector<std::uint8_t>& Pixels() const { return m_Pixels; }
    /// Unique for the process: the key of the renderer's uploaded copy.
    std::uint64_t Serial() const { return m_Serial; }

private:
    int m_Width;
    int m_Height;
    std::vector<std::uint8_t> m_Pixels;
    std::uint64_t m_Serial;
};

} // namespace engine
