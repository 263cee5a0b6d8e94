#pragma once
#include "engine/core/Behaviour.h"

#include <glm/glm.hpp>

namespace engine
{

template <class T> class TypeBuilder;

/// A soft dark disc on the ground under its object (characters, the ball): cheap contact
/// shadows that read well on a phone. The disc lies on the plane y = `groundHeight` and fades
/// and widens as the object rises above it, gone at `fadeHeight`.
class BlobShadow final : public Behaviour
{
public:
    /// Radius of the disc in metres when the object stands on the ground.
    float Radius() const { return m_Radius; }
    void SetRadius(float radius) { m_Radius = radius; }
    /// Darkness at the centre, 0..1.
    float Opacity() const { return m_Opacity; }
    void SetOpacity(float opacity) { m_Opacity = opacity; }
    float GroundHeight() const { return m_GroundHeight; }
    void SetGroundHeight(float height) { m_GroundHeight = height; }
    /// Height above the ground at which the shadow has faded out.
    float FadeHeight() const { return m_FadeHeight; }

    /// Centre on the ground, radius and opacity for the object's current height; false when the
    /// object is below the ground or too high for a shadow.
    bool Footprint(glm::vec3& centre, float& radius, float& opacity) const;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<BlobShadow>& t);

private:
    float m_Radius = 0.4f;
    float m_Opacity = 0.45f;
    float m_GroundHeight = 0.0f;
    float m_FadeHeight = 3.0f;
};

} // namespace engine
