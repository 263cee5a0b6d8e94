#pragma once
#include "engine/assets/DecodeAhead.h"
#include <filesystem>
#include <memory>

namespace engine
{

class Asset;
class AssetDatabase;

/// Reads glTF 2.0 files (.gltf with embedded or neighbouring buffers, and .glb) as assets.
///
/// A file with meshes is a model: it becomes a Template whose object tree mirrors the nodes
/// (names and local poses), with a MeshRenderer on every mesh node. Its meshes become sub-assets
/// "<path>#Mesh<N>" (N the glTF mesh index) and, when the root node's extras say
/// {"humanoid": true}, its skeleton becomes the sub-asset "<path>#Avatar".
///
/// A file without meshes holds one animation and becomes an AnimationClip: curves for the nodes
/// it moves (humanoid bones by bone, other nodes by path below the scene root), root motion
/// from the channels of a node "Root" above "Hips", and the animation's extras
/// {"loop": bool, "events": [{"time": s, "function": name, "string": text}]}.
///
/// Positions are taken as they are (x right, y up, z forward): the game's content is authored in
/// its own axes. Skinned meshes are refused.
class GltfImporter
{
public:
    /// Decode and Build in one; throws ContentError naming the file.
    static std::unique_ptr<Asset> Load(const std::filesystem::path& file, AssetDatabase& database);
    /// The AssetDatabase's loader for ".gltf" and ".glb", in two steps: reading and parsing the
    /// file (on any thread), then making the assets from it (on the loading thread).
    static DecodeAhead::Result Decode(const std::filesystem::path& file);
    static std::unique_ptr<Asset> Build(const std::filesystem::path& file, DecodeAhead::Result decoded,
                                        AssetDatabase& database);
};

} // namespace engine
