#pragma once
#include "engine/assets/Asset.h"
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

namespace engine
{

template <class T> class TypeBuilder;

/// A picture for UI images: a region of a texture file. Data only: the renderer loads the pixels
/// of `TexturePath` when it first draws the sprite. Authored as a data asset
/// `{"type": "Sprite", "texture": "UI/Atlas.png", "rect": [x, y, w, h], "border": [l, b, r, t]}`.
class Sprite final : public Asset
{
public:
    /// Content path of the image file, with its extension ("UI/Atlas.png").
    const std::string& TexturePath() const { return m_Texture; }
    /// The region in texture pixels, origin at the image's bottom-left: x, y, width, height.
    /// A zero width or height means the whole texture.
    const glm::vec4& PixelRect() const { return m_Rect; }
    /// Edges kept unstretched when the image is drawn larger (left, bottom, right, top), in pixels.
    const glm::vec4& Border() const { return m_Border; }
    /// Width and height in pixels, which are canvas units at native size; zero while unknown.
    glm::vec2 Size() const { return {m_Rect.z, m_Rect.w}; }

    /// For image loaders that make sprites of whole files.
    void SetTexture(std::string texturePath, const glm::vec4& pixelRect)
    {
        m_Texture = std::move(texturePath);
        m_Rect = pixelRect;
    }
    void SetBorder(const glm::vec4& border) { m_Border = border; }

    static void Reflect(TypeBuilder<Sprite>& t);

private:
    std::string m_Texture;
    glm::vec4 m_Rect{0.0f};
    glm::vec4 m_Border{0.0f};
};

} // namespace engine
