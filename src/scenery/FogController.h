#pragma once
#include "engine/core/Behaviour.h"
#include "engine/render/RenderSettings.h"

#include <glm/glm.hpp>

namespace engine
{
template <class T> class TypeBuilder;
}

/// Puts the scene's authored fog into the renderer's global settings when the scene starts.
/// The defaults are the renderer's own, so an untouched controller changes nothing; with several
/// controllers the last one to start wins.
class FogController : public engine::Behaviour
{
public:
    bool isFogActive = false;
    /// RGBA, 0 to 1.
    glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    engine::FogMode fogMode = engine::FogMode::ExponentialSquared;
    /// World units from the camera where linear fog begins.
    float fogStartDistance = 0.0f;
    /// World units from the camera where linear fog is complete.
    float fogEndDistance = 300.0f;

    /// Writes the settings above into the global fog settings.
    void SetFog();

    void Start() override;

    static void Reflect(engine::TypeBuilder<FogController>& type);
};
