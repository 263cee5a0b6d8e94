#include "engine/app/Settings.h"
#include "engine/reflect/ContentError.h"
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine
{

namespace
{
struct Entry
{
    nlohmann::json Value;
    std::string File;
};

std::map<std::string, Entry, std::less<>>& Table()
{
    static std::map<std::string, Entry, std::less<>> table;
    return table;
}
} // namespace

void Settings::Load(const std::filesystem::path& folder)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        if (!in) throw ContentError(entry.path().string() + ": cannot be read");
        std::stringstream text;
        text << in.rdbuf();
        try
        {
            Set(entry.path().stem().string(), nlohmann::json::parse(text.str()), entry.path().string());
        }
        catch (const nlohmann::json::parse_error& e)
        {
            throw ContentError(entry.path().string() + ": malformed JSON: " + e.what());
        }
    }
}

const nlohmann::json& Settings::Get(std::string_view name)
{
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

void Settings::Set(std::string_view name, const nlohmann::json& value, std::string file)
{
    Table()[std::string(name)] =
        Entry{value, file.empty() ? "Settings/" + std::string(name) + ".json" : file};
}

} // namespace engine
