#pragma once
#include "engine/assets/Asset.h"
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace engine
{

class World;
class GameObject;
class Transform;
class AssetDatabase;

/// An authored object tree (a prefab, a level, or a whole scene with several roots).
/// Instantiating builds the whole tree, reads every field (references resolve inside the new
/// tree), and only then runs Awake and OnEnable, so a new hierarchy is complete before its hooks.
class Template : public Asset
{
public:
    Template(nlohmann::json root, AssetDatabase& database);

    const nlohmann::json& Json() const { return m_Json; }
    /// A scene has {"objects": [...]}: several roots, referenced by their names.
    bool IsScene() const { return m_Json.contains("objects"); }

    struct Placement
    {
        Transform* Parent = nullptr;
        std::optional<glm::vec3> Position; ///< world position of the root
        std::optional<glm::quat> Rotation; ///< world rotation of the root
    };

    /// The new root (the first root for a scene). Bad content is reported with Log::Error once and
    /// the tree is built as far as it can be; load-time validation keeps that from happening in play.
    GameObject* Instantiate(World& world, const Placement& placement) const;
    GameObject* Instantiate(World& world, Transform* parent = nullptr) const;
    /// Every root of a scene (or the one root of a prefab).
    std::vector<GameObject*> InstantiateAll(World& world) const;

    /// Builds the tree in a scratch world without waking it and returns every fault found.
    std::vector<std::string> Validate() const;

private:
    friend class TemplateBuilder;
    nlohmann::json m_Json;
    AssetDatabase* m_Database;
};

/// Instantiates in the current world.
GameObject* Instantiate(const Template& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Template& prefab, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);

} // namespace engine
