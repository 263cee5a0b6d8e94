#pragma once
#include "engine/core/Behaviour.h"

#include <glm/glm.hpp>

namespace engine
{

template <class T> class TypeBuilder;

/// The sun: a directional light shining along its object's forward axis. The renderer lights
/// the scene with the first enabled one, plus the ambient light of the render settings.
class Light final : public Behaviour
{
public:
    /// The light the renderer uses for the current world, or null.
    static Light* Main();

    /// RGB.
    glm::vec3 Color() const { return m_Color; }
    void SetColor(const glm::vec3& color) { m_Color = color; }
    /// Multiplies the colour.
    float Intensity() const { return m_Intensity; }
    void SetIntensity(float intensity) { m_Intensity = intensity; }
    /// The unit direction the light travels in (its object's forward).
    glm::vec3 Direction() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Light>& t);

private:
    glm::vec3 m_Color{1.0f, 0.96f, 0.88f};
    float m_Intensity = 1.0f;
};

} // namespace engine
