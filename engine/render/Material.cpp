/*
 * Stores surface settings, answers texture offsets by property name, and makes independent copies
 * for renderers that need their own.
 */
#include "engine/render/Material.h"
#include "engine/reflect/Reflect.h"

namespace engine
{

namespace
{
const Registrar<Material> Registration("Material");
} // namespace

glm::vec2 Material::GetTextureOffset(std::string_view property) const
{
    // The name must match exactly, case included; any other name reads as no offset.
    return property == MainTexProperty ? m_MainTextureOffset : glm::vec2(0.0f);
}

void Material::SetTextureOffset(std::string_view property, const glm::vec2& offset)
{
    if (property == MainTexProperty) m_MainTextureOffset = offset;
}

std::unique_ptr<Material> Material::Clone() const
{
    // The copy constructor duplicates every setting. The texture is held as a path, so the copy
    // names the same image.
    return std::make_unique<Material>(*this);
}

void Material::Reflect(TypeBuilder<Material>& t)
{
    t.Field("color", &Material::m_Color)
        .Field("mainTexture", &Material::m_MainTexture)
        .Field("mainTextureOffset", &Material::m_MainTextureOffset)
        .Field("mainTextureScale", &Material::m_MainTextureScale)
        .Field("transparent", &Material::m_Transparent)
        .Field("unlit", &Material::m_Unlit);
}

} // namespace engine
