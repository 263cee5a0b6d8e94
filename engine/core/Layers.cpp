/*
 * Keeps one process-wide table of 32 layer names, where an empty string marks a free slot, and
 * maps names to indices by linear scan.
 */
#include "engine/core/Layers.h"
#include <array>

namespace engine
{

namespace
{
std::array<std::string, 32>& Table()
{
    static std::array<std::string, 32> names = {"Default", "TransparentFX", "Ignore Raycast",
                                                "",        "Water",         "UI"};
    return names;
}
} // namespace

int Layers::Find(std::string_view name)
{
    const auto& names = Table();
    // Skipping empty entries makes an empty name return -1 instead of matching a free slot.
    for (int i = 0; i < 32; ++i)
        if (!names[i].empty() && names[i] == name) return i;
    return -1;
}

int Layers::FromName(std::string_view name)
{
    if (const int found = Find(name); found >= 0) return found;
    auto& names = Table();
    // Slots 3, 6 and 7 also start empty but are never handed out here.
    for (int i = 8; i < 32; ++i)
        if (names[i].empty())
        {
            names[i] = name;
            return i;
        }
    return -1;
}

std::string Layers::Name(int layer)
{
    return layer >= 0 && layer < 32 ? Table()[layer] : std::string();
}

} // namespace engine
