/*
 * Keeps one process-wide set of fog, ambient and sky values behind static getters and setters, and
 * works out how much fog lies at a distance. Every accessor goes through Current(), so a value set
 * in one place is what the next read anywhere returns. The setters store what they are given
 * unchecked; FogFactor copes with odd ranges itself.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <cmath>

namespace engine
{

namespace
{
struct State
{
    bool Fog = false;
    glm::vec4 FogColor{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode Mode = FogMode::ExponentialSquared;
    float Density = 0.01f;
    float Start = 0.0f;
    float End = 300.0f;
    glm::vec3 Ambient{0.45f, 0.47f, 0.52f};
    glm::vec3 SkyTop{0.29f, 0.56f, 0.89f};
    glm::vec3 SkyHorizon{0.78f, 0.88f, 0.97f};
};

// A function-local static is built on first use, so code running during static initialisation can
// already read or set values.
State& Current()
{
    static State state;
    return state;
}
} // namespace

bool RenderSettings::Fog()
{
    return Current().Fog;
}
void RenderSettings::SetFog(bool enabled)
{
    Current().Fog = enabled;
}
glm::vec4 RenderSettings::FogColor()
{
    return Current().FogColor;
}
void RenderSettings::SetFogColor(const glm::vec4& color)
{
    Current().FogColor = color;
}
FogMode RenderSettings::GetFogMode()
{
    return Current().Mode;
}
void RenderSettings::SetFogMode(FogMode mode)
{
    Current().Mode = mode;
}
float RenderSettings::FogDensity()
{
    return Current().Density;
}
void RenderSettings::SetFogDensity(float density)
{
    Current().Density = density;
}
float RenderSettings::FogStartDistance()
{
    return Current().Start;
}
void RenderSettings::SetFogStartDistance(float distance)
{
    Current().Start = distance;
}
float RenderSettings::FogEndDistance()
{
    return Current().End;
}
void RenderSettings::SetFogEndDistance(float distance)
{
    Current().End = distance;
}
glm::vec3 RenderSettings::AmbientLight()
{
    return Current().Ambient;
}
void RenderSettings::SetAmbientLight(const glm::vec3& color)
{
    Current().Ambient = color;
}
glm::vec3 RenderSettings::SkyTopColor()
{
    return Current().SkyTop;
}
glm::vec3 RenderSettings::SkyHorizonColor()
{
    return Current().SkyHorizon;
}

void RenderSettings::Reset()
{
    Current() = State{};
}

float RenderSettings::FogFactor(float distance)
{
    const State& s = Current();
    if (!s.Fog) return 0.0f;
    const float d = std::max(distance, 0.0f);
    switch (s.Mode)
    {
    case FogMode::Linear:
        // An end at or before the start would divide by zero or run backwards, so the fog becomes
        // a step at End instead.
        if (s.End <= s.Start) return d >= s.End ? 1.0f : 0.0f;
        // With start 0 and end 300, a distance of 150 gives 0.5.
        return std::clamp((d - s.Start) / (s.End - s.Start), 0.0f, 1.0f);
    case FogMode::Exponential:
        return 1.0f - std::exp(-s.Density * d);
    case FogMode::ExponentialSquared:
        // With density 0.01, a distance of 50 gives 1 - exp(-0.25), about 0.22, where the plain
        // exponential gives about 0.39.
        return 1.0f - std::exp(-(s.Density * d) * (s.Density * d));
    }
    return 0.0f;
}

} // namespace engine
