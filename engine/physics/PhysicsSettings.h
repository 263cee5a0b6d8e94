#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

namespace engine
{

/// content/Settings/Physics.json: {"ignoreLayerCollisions": [["Ground", "Opponents"], ...]}, the
/// layer pairs whose colliders never meet, by layer name.
struct PhysicsSettings
{
    std::vector<std::pair<int, int>> IgnoredLayerPairs;

    /// Reads the settings (null reads as none); throws ContentError naming `file` and the path.
    static PhysicsSettings FromJson(const nlohmann::json& settings, const std::string& file);
    /// Makes these the pairs every physics world made from now on starts with.
    void Apply() const;
};

} // namespace engine
