/*
 * Loads image files into bottom-up RGBA textures and caches them for the process. Find and Add
 * build the same key, the asset root joined with the content path, so a texture registered in code
 * is found before the disk is touched. The cache owns its textures: a pointer handed out lasts
 * until ClearCache runs or Add replaces that entry.
 */
#include "engine/render/Texture.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/reflect/ContentError.h"

#include <atomic>
#include <cstring>
#include <stb_image.h>
#include <unordered_map>

namespace engine
{

namespace
{
struct Cache
{
    std::unordered_map<std::string, std::unique_ptr<Texture>> Loaded;
    /// Paths that failed, so a missing image is reported once and not read again every frame.
    std::unordered_map<std::string, bool> Failed;
};

Cache& TheCache()
{
    static Cache cache;
    return cache;
}

// Counts from 1 and never hands out a number twice, so a texture reloaded after ClearCache gets a
// new serial and cannot be taken for the old one's upload.
std::uint64_t NextSerial()
{
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}
} // namespace

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : m_Width(width), m_Height(height), m_Pixels(std::move(rgba)), m_Serial(NextSerial())
{
    // Makes the buffer match the size whatever was passed: 2 x 2 with 12 bytes grows to 16, the
    // last pixel opaque white, and surplus bytes are cut. Uploads rely on this length.
    m_Pixels.resize(static_cast<std::size_t>(std::max(width, 0)) *
                        static_cast<std::size_t>(std::max(height, 0)) * 4u,
                    255);
}

std::unique_ptr<Texture> Texture::Load(const std::filesystem::path& file)
{
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, so `channels` is not needed afterwards.
    stbi_uc* data = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
    if (!data) throw ContentError(file.string() + ": cannot read the image (" + stbi_failure_reason() + ")");
    // Flipped here rather than with stb's global flag: other stb users in the process keep
    // their own orientation.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
    const std::size_t row = static_cast<std::size_t>(width) * 4u;
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + row * static_cast<std::size_t>(height - 1 - y),
                    data + row * static_cast<std::size_t>(y), row);
    stbi_image_free(data);
    return std::make_unique<Texture>(width, height, std::move(pixels));
}

const Texture* Texture::Find(std::string_view path)
{
    if (path.empty()) return nullptr;
    Cache& cache = TheCache();
    const AssetDatabase* assets = AssetDatabase::Current();
    const std::filesystem::path root = assets ? assets->Root() : std::filesystem::path();
    std::string key = (root / std::filesystem::path(std::string(path))).string();
    if (const auto it = cache.Loaded.find(key); it != cache.Loaded.end()) return it->second.get();
    if (cache.Failed.contains(key)) return nullptr;
    if (path.find("..") != std::string_view::npos || !std::filesystem::is_regular_file(key))
    {
        Log::Warning("texture not found: " + key);
        cache.Failed.emplace(std::move(key), true);
        return nullptr;
    }
    try
    {
        // The empty slot exists before Load runs. If Load throws, the handler must erase it, or
        // the next Find would return its null as a loaded texture.
        std::unique_ptr<Texture>& slot = cache.Loaded[key];
        slot = Load(key);
        return slot.get();
    }
    catch (const ContentError& e)
    {
        cache.Loaded.erase(key);
        Log::Warning(e.Messages().front());
        cache.Failed.emplace(std::move(key), true);
        return nullptr;
    }
}

const Texture* Texture::Add(std::string_view path, std::unique_ptr<Texture> texture)
{
    Cache& cache = TheCache();
    const AssetDatabase* assets = AssetDatabase::Current();
    const std::filesystem::path root = assets ? assets->Root() : std::filesystem::path();
    const std::string key = (root / std::filesystem::path(std::string(path))).string();
    // An earlier failed lookup of this path is forgotten, so the record agrees with the texture
    // now registered.
    cache.Failed.erase(key);
    std::unique_ptr<Texture>& slot = cache.Loaded[key];
    slot = std::move(texture);
    return slot.get();
}

void Texture::ClearCache()
{
    TheCache().Loaded.clear();
    TheCache().Failed.clear();
}

} // namespace engine
