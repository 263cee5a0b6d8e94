#pragma once
#include "Json.h"
#include "MeshData.h"
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace contentgen
{

/// Builds one glTF 2.0 file with a single embedded buffer: nodes, vertex-coloured meshes (with
/// texture coordinates where the mesh has them) and linear animations. Numbers are quantised before they are
/// written, so the output is the same bytes on every run.
class GltfDocument
{
public:
    /// One animated property of a node: `Path` is "translation" or "rotation".
    struct Channel
    {
        int Node = -1;
        std::string Path;
        /// Three floats per key for translation, four (x, y, z, w) for rotation.
        std::vector<float> Values;
    };

    GltfDocument();

    int AddNode(const std::string& name, const glm::vec3& translation = glm::vec3(0.0f),
                const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    void AddChild(int parent, int child);
    void SetMesh(int node, int mesh);
    void SetNodeExtras(int node, Json extras);
    /// The scene holds this one root node.
    void SetRoot(int node);

    /// One material shared by every mesh: white base colour, so the vertex colours show as authored.
    int AddMesh(const std::string& name, const MeshData& mesh);
    /// A clip sampled at `times` (seconds); every channel holds one key per time.
    void AddAnimation(const std::string& name, const std::vector<float>& times,
                      const std::vector<Channel>& channels, Json extras);

    std::string Serialize() const;

private:
    int AddView(const void* data, std::size_t bytes, int target);
    int AddFloatAccessor(const std::vector<float>& values, int components, const char* type, int target,
                         bool withBounds);

    Json m_Nodes = Json::array();
    Json m_Meshes = Json::array();
    Json m_Accessors = Json::array();
    Json m_Views = Json::array();
    Json m_Animations = Json::array();
    std::vector<std::uint8_t> m_Buffer;
    int m_Root = -1;
};

} // namespace contentgen
