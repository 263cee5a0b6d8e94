#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>

namespace engine
{
class MeshRenderer;
template <class T> class TypeBuilder;
} // namespace engine

/// Scrolls the main texture of its renderer's shared material (a moving crowd, a backdrop).
/// The offset is worked out from the game time each frame rather than summed from frame times,
/// so it never drifts; every renderer sharing the material scrolls along.
class UVScroll : public engine::Behaviour
{
public:
    /// Texture repeats per second along u.
    float scrollSpeedX = 0.1f;
    /// Texture repeats per second along v.
    float scrollSpeedY = 0.1f;

    /// The offset at `seconds` of game time for the given speeds, each part in [0, 1).
    static glm::vec2 OffsetAt(double seconds, float speedX, float speedY);

    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<UVScroll>& type);

private:
    engine::Ref<engine::MeshRenderer> m_Renderer;
};
