#pragma once
#include <string_view>

namespace engine
{

/// The renderer's GLSL, written once for both dialects (GlProgram adds the version line).
struct GlShaders
{
    /// Fog by distance from the eye; uFog = (mode, density, start, end), mode 0 none, 1 linear,
    /// 2 exponential, 3 exponential squared.
    static constexpr std::string_view FogFunction = R"(
uniform vec4 uFog;
uniform vec3 uFogColor;
uniform vec3 uCameraPosition;
float FogAmount(vec3 worldPosition)
{
    if (uFog.x < 0.5)
        return 0.0;
    float d = length(worldPosition - uCameraPosition);
    if (uFog.x < 1.5)
        return uFog.w > uFog.z ? clamp((d - uFog.z) / (uFog.w - uFog.z), 0.0, 1.0) : step(uFog.w, d);
    float x = uFog.y * d;
    return uFog.x < 2.5 ? 1.0 - exp(-x) : 1.0 - exp(-x * x);
}
)";

    /// Meshes: base colour x vertex colour x main texture, lit per vertex by one directional
    /// light and the ambient light (or not at all when unlit), then fogged per pixel. Built a
    /// second time with UNTEXTURED for meshes without a texture.
    static constexpr std::string_view Mesh = R"(
#ifdef VERTEX
in vec3 aPosition;
in vec3 aNormal;
in vec4 aColor;
in vec2 aTexCoord;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec4 uTextureTransform;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uLit;
out vec3 vWorld;
out vec4 vColor;
out vec2 vTexCoord;
void main()
{
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vec3 n = normalize(uNormalMatrix * aNormal);
    vec3 light = uAmbient + uLightColor * max(dot(n, -uLightDirection), 0.0);
    vColor = aColor * vec4(mix(vec3(1.0), light, uLit), 1.0);
    // Coordinates run down the image (glTF); textures are stored bottom row first.
    vec2 uv = aTexCoord * uTextureTransform.xy + uTextureTransform.zw;
    vTexCoord = vec2(uv.x, 1.0 - uv.y);
    gl_Position = uViewProjection * world;
}
#endif
#ifdef FRAGMENT
in vec3 vWorld;
in vec4 vColor;
in vec2 vTexCoord;
uniform vec4 uColor;
uniform sampler2D uTexture;
out vec4 oColor;
FOG_FUNCTION
void main()
{
#ifdef UNTEXTURED
    vec4 c = vColor * uColor;
#else
    vec4 c = texture(uTexture, vTexCoord) * vColor * uColor;
#endif
    oColor = vec4(mix(c.rgb, uFogColor, FogAmount(vWorld)), c.a);
}
#endif
)";

    /// Streamed geometry (lines, trails, shadow discs) and the UI: vertex colour x texture,
    /// fogged when uFog asks for it.
    static constexpr std::string_view Simple = R"(
#ifdef VERTEX
in vec3 aPosition;
in vec4 aColor;
in vec2 aTexCoord;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec4 vColor;
out vec2 vTexCoord;
void main()
{
    vWorld = aPosition;
    vColor = aColor;
    vTexCoord = aTexCoord;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
#endif
#ifdef FRAGMENT
in vec3 vWorld;
in vec4 vColor;
in vec2 vTexCoord;
uniform sampler2D uTexture;
out vec4 oColor;
FOG_FUNCTION
void main()
{
    vec4 c = texture(uTexture, vTexCoord) * vColor;
    oColor = vec4(mix(c.rgb, uFogColor, FogAmount(vWorld)), c.a);
}
#endif
)";

    /// The sky gradient behind everything: one triangle over the viewport at the far plane,
    /// coloured by the height of the view ray through each pixel.
    static constexpr std::string_view Sky = R"(
#ifdef VERTEX
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
out vec3 vRay;
void main()
{
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vRay = far.xyz / far.w - uCameraPosition;
    gl_Position = vec4(p, 1.0, 1.0);
}
#endif
#ifdef FRAGMENT
in vec3 vRay;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
out vec4 oColor;
void main()
{
    float up = normalize(vRay).y;
    oColor = vec4(mix(uSkyHorizon, uSkyTop, sqrt(clamp(up, 0.0, 1.0))), 1.0);
}
#endif
)";
};

} // namespace engine
