#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine
{

/// Reads the JSON that the game takes from outside (content, settings, input timelines). Every
/// fault becomes a ContentError naming the file and the JSON path where it was found, so no file
/// can end the run any other way: malformed text, a number no double can hold ("1e400"), or
/// nesting deeper than anything authored (which would otherwise exhaust the stack of whatever
/// walks the tree afterwards).
class JsonFile
{
public:
    /// Arrays and objects nest at most this deep; shipped content uses a quarter of it.
    static constexpr int MaxDepth = 64;

    /// Parses `text`; `file` names it in messages.
    static nlohmann::json Parse(std::string_view text, const std::string& file);
    /// Reads and parses a file; a file that cannot be read is a fault as well.
    static nlohmann::json Read(const std::filesystem::path& file);
    /// The whole file as bytes; throws ContentError when it cannot be read.
    static std::string ReadText(const std::filesystem::path& file);
};

} // namespace engine
