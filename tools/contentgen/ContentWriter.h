#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace contentgen
{

/// One generated file: its path under the content folder and its bytes.
struct GeneratedFile
{
    std::string Path;
    std::string Text;
};

/// Every file the generator owns: Models/*.gltf, Animations/*.gltf, Animators/*.json, the shop
/// icons UI/Icons/*.png with their Sprite assets UI/Icons/*.json, and the stadium's meshes
/// Scenery/*.gltf with their textures Textures/*.png.
std::vector<GeneratedFile> GenerateContent();

/// Writes the files under `contentRoot`, creating folders as needed; returns how many were written.
std::size_t WriteContent(const std::filesystem::path& contentRoot, const std::vector<GeneratedFile>& files);

} // namespace contentgen
