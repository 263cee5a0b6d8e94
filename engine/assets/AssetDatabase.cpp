/*
 * Turns content paths into assets that the database owns. Load answers from the loaded and failed
 * tables first, then finds the file and has LoadFile read it as JSON or through a registered
 * loader. References inside a file come back through Load, so m_Loading is a stack of the files
 * being read: it exposes cycles and tells AddSubAsset which file a new asset belongs to. DecodeAll
 * can parse files ahead, and Decoded uses such a result or decodes on the spot. Loaders are shared
 * by all databases and must be registered before a load needs them.
 */
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/reflect/ContentError.h"
#include "engine/reflect/JsonFile.h"
#include "engine/reflect/Reflect.h"
#include <algorithm>
#include <map>

namespace engine
{

namespace
{
std::vector<AssetDatabase*>& LiveDatabases()
{
    static std::vector<AssetDatabase*> databases;
    return databases;
}

/// A file kind's loader: in one step (Load), or in two (Decode, then Build).
struct LoaderEntry
{
    AssetDatabase::Loader Load;
    DecodeAhead::Decoder Decode;
    AssetDatabase::Builder Build;
};

std::map<std::string, LoaderEntry>& Loaders()
{
    static std::map<std::string, LoaderEntry> loaders;
    return loaders;
}

// LoadJson casts the result back to this exact type, so the two must change together.
DecodeAhead::Result DecodeJson(const std::filesystem::path& file)
{
    return std::make_shared<nlohmann::json>(JsonFile::Read(file));
}

/// Data assets have no object tree of their own: references to objects are refused.
class AssetFieldReader final : public FieldReader
{
public:
    AssetFieldReader(std::string file, AssetDatabase& database)
        : FieldReader(std::move(file)), m_Database(database)
    {
    }
    GameObject* ResolveObject(std::string_view) override
    {
        Error("a data asset cannot reference scene objects");
        return nullptr;
    }
    Asset* ResolveAsset(std::string_view path) override { return m_Database.LoadReferenced(path, *this); }

private:
    AssetDatabase& m_Database;
};
} // namespace

AssetDatabase::AssetDatabase(std::filesystem::path contentRoot) : m_Root(std::move(contentRoot))
{
    LiveDatabases().push_back(this);
}

AssetDatabase::~AssetDatabase()
{
    std::erase(LiveDatabases(), this);
}

AssetDatabase* AssetDatabase::Current()
{
    const auto& all = LiveDatabases();
    // The newest is last; once it is destroyed, the one made before it becomes current again.
    return all.empty() ? nullptr : all.back();
}

void AssetDatabase::RegisterLoader(const std::string& extension, Loader loader)
{
    Loaders()[extension] = {std::move(loader), nullptr, nullptr};
}

void AssetDatabase::RegisterLoader(const std::string& extension, DecodeAhead::Decoder decode, Builder build)
{
    Loaders()[extension] = {nullptr, std::move(decode), std::move(build)};
}

std::filesystem::path AssetDatabase::FindFile(std::string_view path) const
{
    // Keeps lookups from climbing out of the content root by name. Two dots are refused anywhere,
    // so even "a..b" is not found.
    if (path.empty() || path.size() > MaxPathLength || path.find("..") != std::string_view::npos ||
        path.front() == '/')
        return {};
    const std::filesystem::path base = m_Root / std::filesystem::path(std::string(path));
    // A name the file system cannot hold (too long, a loop of links) is simply not there.
    std::error_code error;
    std::filesystem::path json = base;
    // Appended, not replaced, so a dot in the name survives: "Levels/1.5" becomes
    // "Levels/1.5.json".
    json += ".json";
    if (std::filesystem::is_regular_file(json, error)) return json;
    // JSON wins over other kinds with the same base name; the rest are tried in the map's sorted
    // order, so ".gltf" comes before ".ogg" on every run.
    for (const auto& [extension, loader] : Loaders())
    {
        std::filesystem::path candidate = base;
        candidate += extension;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    return {};
}

Asset* AssetDatabase::Load(std::string_view path)
{
    const std::string key(path);
    if (const auto it = m_Loaded.find(key); it != m_Loaded.end()) return it->second.get();
    // The stored messages are thrown without opening the file again, so this database does not
    // notice a file corrected after it failed.
    if (const auto it = m_Failed.find(key); it != m_Failed.end()) throw ContentError(it->second);
    // "Models/Vantor#Avatar" loads "Models/Vantor", then looks the full key up again; null means
    // that file made no such sub-asset. While the file is still being read, a sub-asset already
    // added is found above, and one not yet added is reported as a cycle.
    if (const std::size_t mark = key.find('#'); mark != std::string::npos)
    {
        // A sub-asset appears when its file is read.
        Load(std::string_view(key).substr(0, mark));
        const auto it = m_Loaded.find(key);
        return it == m_Loaded.end() ? nullptr : it->second.get();
    }
    const std::filesystem::path file = FindFile(path);
    if (file.empty()) return nullptr;
    // If A refers to B and B to A, the stack is A, B when A is asked for again. Without this check
    // the recursion would not end.
    if (std::find(m_Loading.begin(), m_Loading.end(), key) != m_Loading.end())
        throw ContentError(file.string() + ": /: '" + key + "' refers back to itself");
    m_Loading.push_back(key);
    std::unique_ptr<Asset> asset;
    try
    {
        asset = LoadFile(file, key);
    }
    catch (const ContentError& e)
    {
        m_Loading.pop_back();
        m_Failed[key] = e.Messages();
        // The mark belongs to the prefix: a failed "Models/Van" drops "Models/Van#..." but leaves
        // "Models/Vantor#Avatar" alone.
        const std::string prefix = key + "#";
        std::erase_if(m_Loaded, [&](const auto& entry) { return entry.first.starts_with(prefix); });
        throw;
    }
    m_Loading.pop_back();
    // Read before the move empties `asset`. The map holds a pointer, so the object's address stays
    // the same as the map grows.
    Asset* loaded = asset.get();
    m_Loaded[key] = std::move(asset);
    return loaded;
}

Asset* AssetDatabase::LoadReferenced(std::string_view path, FieldReader& reader)
{
    // Checked here because Load gives plain null for a long path, which would leave the referring
    // file without a fault.
    if (path.size() > MaxPathLength)
    {
        reader.Error("an asset path has at most " + std::to_string(MaxPathLength) +
                     " characters; this one has " + std::to_string(path.size()));
        return nullptr;
    }
    try
    {
        return Load(path);
    }
    catch (const ContentError& e)
    {
        // Quotes the first message alone; the full list comes from loading the broken asset
        // itself, as ValidateAll does.
        reader.Error("referenced asset '" + std::string(path) + "' is broken (" + e.Messages().front() + ")");
        return nullptr;
    }
}

std::string AssetDatabase::AddSubAsset(std::string_view name, std::unique_ptr<Asset> asset)
{
    // Outside a load there is no file to attach the asset to, so nothing is registered and the
    // path is empty.
    if (m_Loading.empty() || !asset) return {};
    // The back of the stack is the innermost file being read. A name used twice in one file
    // replaces the earlier asset.
    const std::string path = m_Loading.back() + "#" + std::string(name);
    asset->m_Name = name;
    asset->m_Path = path;
    asset->m_File = FindFile(m_Loading.back()).string();
    m_Loaded[path] = std::move(asset);
    return path;
}

std::unique_ptr<Asset> AssetDatabase::LoadFile(const std::filesystem::path& file, const std::string& path)
{
    std::unique_ptr<Asset> asset;
    const std::string extension = file.extension().string();
    if (extension == ".json")
        asset = LoadJson(file);
    else if (const auto it = Loaders().find(extension); it != Loaders().end())
        asset = it->second.Load ? it->second.Load(file, *this)
                                : it->second.Build(file, Decoded(file, it->second.Decode), *this);
    // A loader that returned null ends here too.
    if (!asset) throw ContentError(file.string() + ": /: no reader for this kind of file");
    asset->m_Name = file.stem().string();
    asset->m_Path = path;
    asset->m_File = file.string();
    if (auto* prefab = dynamic_cast<Template*>(asset.get()))
    {
        // Validated before it is registered: a template that nests itself, directly or through
        // others, comes back to Load while still in m_Loading and is reported as a cycle.
        std::vector<std::string> faults = prefab->Validate();
        if (!faults.empty()) throw ContentError(std::move(faults));
    }
    return asset;
}

std::unique_ptr<Asset> AssetDatabase::LoadJson(const std::filesystem::path& file)
{
    // Moved out to avoid copying the tree. This empties the shared result, so one decoded result
    // serves one load.
    nlohmann::json json = std::move(*std::static_pointer_cast<nlohmann::json>(Decoded(file, &DecodeJson)));
    if (!json.is_object()) throw ContentError(file.string() + ": /: expected a JSON object");

    const auto typeIt = json.find("type");
    // A file without "type" is a template or scene and hands its whole tree to Template.
    if (typeIt == json.end()) return std::make_unique<Template>(std::move(json), *this);

    AssetFieldReader reader(file.string(), *this);
    if (!typeIt->is_string())
    {
        FieldReader::Scope scope(reader, "type");
        reader.Error("expected the name of a data asset type");
        throw ContentError(reader.Errors());
    }
    const TypeInfo* type = TypeRegistry::Find(typeIt->get<std::string>());
    if (!type || !type->IsAsset())
    {
        FieldReader::Scope scope(reader, "type");
        reader.Error("unknown data asset type '" + typeIt->get<std::string>() + "'");
        throw ContentError(reader.Errors());
    }
    std::unique_ptr<Asset> asset = type->CreateAsset();
    type->ReadFields(type->FromAsset(asset.get()), json, reader, {"type"});
    // Name and path are needed by OnLoaded checks that mention the asset.
    asset->m_Name = file.stem().string();
    asset->m_File = file.string();
    // OnLoaded runs once all fields were read without a fault, so its checks do not see half-read
    // data. Faults it reports are caught by the test after it.
    if (!reader.HasErrors())
    {
        asset->OnLoaded();
    }
    if (reader.HasErrors()) throw ContentError(reader.Errors());
    return asset;
}

std::vector<std::string> AssetDatabase::List(std::string_view folder) const
{
    std::vector<std::string> paths;
    const std::filesystem::path dir = m_Root / std::filesystem::path(std::string(folder));
    std::error_code error;
    if (!std::filesystem::is_directory(dir, error)) return paths;
    // "Levels/" and "Levels" give the same paths, such as "Levels/One".
    std::string prefix(folder);
    while (!prefix.empty() && prefix.back() == '/')
        prefix.pop_back();
    for (auto it = std::filesystem::directory_iterator(dir, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
    {
        const std::filesystem::directory_entry& entry = *it;
        std::error_code kind;
        if (!entry.is_regular_file(kind)) continue;
        const std::string extension = entry.path().extension().string();
        if (extension != ".json" && !Loaders().contains(extension)) continue;
        const std::string path = (prefix.empty() ? "" : prefix + "/") + entry.path().stem().string();
        // "A.json" and "A.ogg" share the path "A", which Load resolves to one file, so it is
        // listed once.
        if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::vector<std::string> AssetDatabase::AllPaths() const
{
    // The empty name is the root itself, which the recursive walk does not yield.
    std::vector<std::string> folders{""};
    std::error_code error;
    const auto options = std::filesystem::directory_options::skip_permission_denied;
    for (auto it = std::filesystem::recursive_directory_iterator(m_Root, options, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        const std::filesystem::directory_entry& entry = *it;
        std::error_code kind;
        if (!entry.is_directory(kind)) continue;
        const std::string folder = std::filesystem::relative(entry.path(), m_Root).generic_string();
        // Settings are read by the application, not loaded as assets.
        if (folder != "Settings" && folder.rfind("Settings/", 0) != 0) folders.push_back(folder);
    }
    std::sort(folders.begin(), folders.end());
    std::vector<std::string> paths;
    for (const std::string& folder : folders)
    {
        std::vector<std::string> inside = List(folder);
        paths.insert(paths.end(), std::make_move_iterator(inside.begin()),
                     std::make_move_iterator(inside.end()));
    }
    return paths;
}

void AssetDatabase::DecodeAll(unsigned threads)
{
    // A second call while results are still held does nothing.
    if (m_Decoding) return;
    std::vector<DecodeAhead::Job> jobs;
    for (const std::string& path : AllPaths())
    {
        // FindFile gives the same path that Load will later ask Decoded for, so the result can be
        // matched to its file.
        std::filesystem::path file = FindFile(path);
        const std::string extension = file.extension().string();
        if (extension == ".json")
            jobs.push_back({std::move(file), &DecodeJson});
        else if (const auto it = Loaders().find(extension); it != Loaders().end() && it->second.Decode)
            jobs.push_back({std::move(file), it->second.Decode});
    }
    m_Decoding = std::make_unique<DecodeAhead>(std::move(jobs), threads);
}

DecodeAhead::Result AssetDatabase::Decoded(const std::filesystem::path& file,
                                           const DecodeAhead::Decoder& decode)
{
    // A file with no result waiting falls through and is decoded on the calling thread.
    if (m_Decoding)
        if (DecodeAhead::Result decoded = m_Decoding->Take(file)) return decoded;
    return decode(file);
}

std::vector<std::string> AssetDatabase::ValidateAll()
{
    DecodeAll();
    std::vector<std::string> faults;
    // Each failure is caught so the remaining paths still load. An asset that already failed
    // through a reference throws its stored messages here, so its own faults are listed as well.
    for (const std::string& path : AllPaths())
    {
        try
        {
            Load(path);
        }
        catch (const ContentError& e)
        {
            faults.insert(faults.end(), e.Messages().begin(), e.Messages().end());
        }
    }
    // Everything decoded has been taken; a later load reads its file afresh.
    m_Decoding.reset();
    return faults;
}

} // namespace engine
