#pragma once
#include "engine/assets/Asset.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>

namespace engine
{

template <class T> class TypeBuilder;

/// How a surface is shaded: a base colour times an optional main texture (its offset and scale
/// are the "_MainTex" texture property). Shared by every renderer that names it, so changing a
/// shared material changes them all; MeshRenderer::GetMaterial makes a renderer its own copy.
/// Authored as `{"type": "Material", "color": "#rrggbb", "mainTexture": "Textures/Crowd.png",
/// "mainTextureScale": [4, 1]}`; the renderer loads the image on first use.
class Material : public Asset
{
public:
    static constexpr std::string_view MainTexProperty = "_MainTex";

    /// RGBA base colour.
    glm::vec4 Color() const { return m_Color; }
    void SetColor(const glm::vec4& color) { m_Color = color; }
    /// Content path of the main texture's image ("Textures/Pitch.png"); empty for none.
    const std::string& MainTexturePath() const { return m_MainTexture; }
    void SetMainTexturePath(std::string path) { m_MainTexture = std::move(path); }

    /// Offset and scale of a texture property; only "_MainTex" exists, other names read as the
    /// identity and writes to them are ignored.
    glm::vec2 GetTextureOffset(std::string_view property) const;
    void SetTextureOffset(std::string_view property, const glm::vec2& offset);
    glm::vec2 MainTextureOffset() const { return m_MainTextureOffset; }
    glm::vec2 MainTextureScale() const { return m_MainTextureScale; }

    /// Blended over what is behind it (alpha from colour and texture), drawn after opaque surfaces.
    bool Transparent() const { return m_Transparent; }
    void SetTransparent(bool transparent) { m_Transparent = transparent; }
    /// Ignores the light (skies, crowd backdrops, lines on the pitch).
    bool Unlit() const { return m_Unlit; }
    void SetUnlit(bool unlit) { m_Unlit = unlit; }

    /// A copy with the same settings, owned by the caller (a renderer's own instance).
    std::unique_ptr<Material> Clone() const;

    static void Reflect(TypeBuilder<Material>& t);

private:
    glm::vec4 m_Color{1.0f};
    std::string m_MainTexture;
    glm::vec2 m_MainTextureOffset{0.0f};
    glm::vec2 m_MainTextureScale{1.0f};
    bool m_Transparent = false;
    bool m_Unlit = false;
};

} // namespace engine
