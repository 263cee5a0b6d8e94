#pragma once
#include "engine/assets/Asset.h"
#include "engine/assets/DecodeAhead.h"
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine
{

class FieldReader;

/// Loads assets by content path ("Skins/Vantor", without extension) from a content folder, once
/// each: JSON data assets (`{"type": "SkinData", ...}`), JSON templates and scenes, and whatever
/// the registered loaders read (models, sounds, images).
class AssetDatabase
{
public:
    /// Longest content path an asset may have; a longer reference is a fault of the referring file.
    static constexpr std::size_t MaxPathLength = 255;

    using Loader =
        std::function<std::unique_ptr<Asset>(const std::filesystem::path& file, AssetDatabase& database)>;
    /// A loader in two steps: DecodeAhead's decoder reads and parses the file (on any thread,
    /// touching nothing shared), then the builder makes the asset from that on the loading thread.
    using Builder = std::function<std::unique_ptr<Asset>(
        const std::filesystem::path& file, DecodeAhead::Result decoded, AssetDatabase& database)>;

    explicit AssetDatabase(std::filesystem::path contentRoot);
    ~AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    /// The newest database alive (the game's), or null.
    static AssetDatabase* Current();
    const std::filesystem::path& Root() const { return m_Root; }

    /// The asset, or null when no file has that path. Bad content throws ContentError naming the
    /// file and the JSON path; a failed load throws the same error again on later calls.
    Asset* Load(std::string_view path);
    template <class T> T* Load(std::string_view path) { return dynamic_cast<T*>(Load(path)); }

    /// The asset a field of a file being read refers to, for FieldReader resolvers: a path that is
    /// too long or an asset that fails to load is reported through `reader` (at its current JSON
    /// path) and gives null.
    Asset* LoadReferenced(std::string_view path, FieldReader& reader);

    /// Paths of the assets directly inside `folder` ("Levels"), sorted by name.
    std::vector<std::string> List(std::string_view folder) const;
    /// Every asset of type T directly inside `folder`, sorted by name.
    template <class T> std::vector<T*> LoadAll(std::string_view folder)
    {
        std::vector<T*> found;
        for (const std::string& path : List(folder))
            if (T* asset = Load<T>(path)) found.push_back(asset);
        return found;
    }

    /// Loads every asset under the root (the Settings folder aside) and returns all faults, one message each.
    std::vector<std::string> ValidateAll();
    /// Starts decoding every file under the root (the Settings folder aside) on background
    /// threads (DecodeAhead), so that the loads after it find their files parsed. What loads,
    /// and how, is the same with or without it. ValidateAll calls it, and takes every result.
    /// `threads` as for DecodeAhead (0: what suits the machine).
    void DecodeAll(unsigned threads = 0);

    /// Readers for other file kinds by extension (".gltf", ".ogg"); JSON is built in.
    static void RegisterLoader(const std::string& extension, Loader loader);
    /// The same for a loader in two steps, whose decoding DecodeAll can run ahead.
    static void RegisterLoader(const std::string& extension, DecodeAhead::Decoder decode, Builder build);

    /// For loaders, while they read a file: registers a further asset of that file under
    /// "<path>#<name>" ("Models/Vantor#Avatar") and returns that path. Loading such a path loads
    /// its file first; a file that fails to load takes its sub-assets with it.
    std::string AddSubAsset(std::string_view name, std::unique_ptr<Asset> asset);

private:
    std::filesystem::path FindFile(std::string_view path) const;
    std::unique_ptr<Asset> LoadFile(const std::filesystem::path& file, const std::string& path);
    std::unique_ptr<Asset> LoadJson(const std::filesystem::path& file);
    /// Every asset path under the root (the Settings folder aside), by folder and then by name.
    std::vector<std::string> AllPaths() const;
    /// The decoded file from DecodeAll, or `decode` run here.
    DecodeAhead::Result Decoded(const std::filesystem::path& file, const DecodeAhead::Decoder& decode);

    std::filesystem::path m_Root;
    std::unordered_map<std::string, std::unique_ptr<Asset>> m_Loaded;
    std::unordered_map<std::string, std::vector<std::string>> m_Failed;
    std::vector<std::string> m_Loading;
    /// Last, so its threads are stopped before anything else goes.
    std::unique_ptr<DecodeAhead> m_Decoding;
};

} // namespace engine
