#pragma once
#include "engine/core/World.h"

#include <algorithm>
#include <vector>

namespace engine
{

class BlobShadow;
class Light;
class LineRenderer;
class MeshRenderer;
class TrailRenderer;

/// The enabled drawables and lights of a world, kept up to date by the components themselves as
/// they are enabled and disabled, so a frame walks what exists instead of searching the scene.
class RenderList final : public WorldExtension
{
public:
    explicit RenderList(World&) {}

    std::vector<MeshRenderer*> MeshRenderers;
    std::vector<LineRenderer*> LineRenderers;
    std::vector<TrailRenderer*> TrailRenderers;
    std::vector<Light*> Lights;
    std::vector<BlobShadow*> BlobShadows;

    template <class T> static void Add(World& world, std::vector<T*> RenderList::*list, T* item)
    {
        (world.Extension<RenderList>().*list).push_back(item);
    }
    template <class T> static void Remove(World& world, std::vector<T*> RenderList::*list, T* item)
    {
        if (RenderList* found = world.FindExtension<RenderList>()) std::erase(found->*list, item);
    }
};

} // namespace engine
