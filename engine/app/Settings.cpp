/*
 * Keeps parsed settings in one process-wide table, keyed by file name without extension. Load
 * fills it from a folder through Set, while Get and FileOf look names up without adding entries.
 * Each entry holds its file beside the value, so a message about a bad value can name the source.
 */
#include "engine/app/Settings.h"
#include "engine/reflect/ContentError.h"
#include "engine/reflect/JsonFile.h"
#include <map>
#include <nlohmann/json.hpp>

namespace engine
{

namespace
{
struct Entry
{
    nlohmann::json Value;
    std::string File;
};

// The std::less<> comparison lets find take a string_view without building a string.
std::map<std::string, Entry, std::less<>>& Table()
{
    static std::map<std::string, Entry, std::less<>> table;
    return table;
}
} // namespace

void Settings::Load(const std::filesystem::path& folder)
{
    std::error_code error;
    // A missing folder is no error and leaves the table as it was.
    if (!std::filesystem::is_directory(folder, error)) return;
    std::vector<std::string> faults;
    for (auto it = std::filesystem::directory_iterator(folder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
    {
        const std::filesystem::directory_entry& entry = *it;
        std::error_code kind;
        if (!entry.is_regular_file(kind) || entry.path().extension() != ".json") continue;
        try
        {
            // Moved in, never copied: a copy walks the tree recursively.
            Set(entry.path().stem().string(), JsonFile::Read(entry.path()), entry.path().string());
        }
        catch (const ContentError& e)
        {
            // The other files are still read, so every fault is reported at once.
            faults.insert(faults.end(), e.Messages().begin(), e.Messages().end());
        }
    }
    if (!faults.empty()) throw ContentError(std::move(faults));
}

const nlohmann::json& Settings::Get(std::string_view name)
{
    // Static because Get returns a reference, which must outlive the call.
    static const nlohmann::json none;
    const auto& table = Table();
    const auto it = table.find(name);
    return it == table.end() ? none : it->second.Value;
}

std::string Settings::FileOf(std::string_view name)
{
    const auto& table = Table();
    const auto it = table.find(name);
    return it == table.end() ? "Settings/" + std::string(name) + ".json" : it->second.File;
}

void Settings::Set(std::string_view name, nlohmann::json value, std::string file)
{
    // Replaces the whole entry; "Input" with no file is recorded as "Settings/Input.json".
    Table()[std::string(name)] =
        Entry{std::move(value), file.empty() ? "Settings/" + std::string(name) + ".json" : std::move(file)};
}

} // namespace engine
