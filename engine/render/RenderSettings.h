#pragma once
#include <glm/glm.hpp>

namespace engine
{

/// How fog thickens with the distance d from the camera.
enum class FogMode
{
    Linear,             ///< from none at the start distance to full at the end distance
    Exponential,        ///< 1 - exp(-density * d)
    ExponentialSquared, ///< 1 - exp(-(density * d)^2)
};

/// The scene-wide look the renderer reads every frame: fog, ambient light and the sky.
/// Values live for the process; a scene's FogController writes them when it starts.
class RenderSettings
{
public:
    static bool Fog();
    static void SetFog(bool enabled);
    /// RGBA.
    static glm::vec4 FogColor();
    static void SetFogColor(const glm::vec4& color);
    static FogMode GetFogMode();
    static void SetFogMode(FogMode mode);
    static float FogDensity();
    static void SetFogDensity(float density);
    static float FogStartDistance();
    static void SetFogStartDistance(float distance);
    static float FogEndDistance();
    static void SetFogEndDistance(float distance);
    /// 0 (no fog) to 1 (all fog colour) at distance d, for the current settings.
    static float FogFactor(float distance);

    static glm::vec3 AmbientLight();
    static void SetAmbientLight(const glm::vec3& color);
    /// Sky gradient for cameras that clear to the sky: colour overhead and at the horizon.
    static glm::vec3 SkyTopColor();
    static glm::vec3 SkyHorizonColor();

    /// Back to the defaults (fog off, white-grey ambient, a clear blue sky).
    static void Reset();
};

} // namespace engine
