#pragma once
#include "CharacterStyle.h"
#include "MeshData.h"
#include <array>
#include <string>

namespace contentgen
{

/// The glTF text of one character skin: a node per humanoid bone (rest pose, identity rotations)
/// under a root named after the skin, each with a "<Bone>_Mesh" child carrying its blocky parts.
std::string BuildCharacterModel(const CharacterStyle& style);

/// The parts hung on each bone, in the bone's own frame (empty where a bone carries none).
std::array<MeshData, BoneCount> BuildCharacterMeshes(const CharacterStyle& style);

} // namespace contentgen
