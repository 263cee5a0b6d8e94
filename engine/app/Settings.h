#pragma once
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace engine
{

/// The JSON files of the content's Settings folder ("Services", "Input"...), read once at start-up.
class Settings
{
public:
    /// Reads every *.json of `folder`; a file that cannot be read or parsed throws ContentError naming it.
    static void Load(const std::filesystem::path& folder);
    /// The parsed file, or a null value when there is none.
    static const nlohmann::json& Get(std::string_view name);
    /// The file a setting came from, for messages.
    static std::string FileOf(std::string_view name);
    /// Replaces a settings file's content (tests).
    static void Set(std::string_view name, nlohmann::json value, std::string file = {});
};

} // namespace engine
