/*
 * Enters itself in its world's RenderList while enabled and chooses between a shared material and
 * a private copy, which GetMaterial creates on demand and DrawnMaterial then prefers.
 */
#include "engine/render/MeshRenderer.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderList.h"

namespace engine
{

namespace
{
const Registrar<MeshRenderer> Registration("MeshRenderer");
} // namespace

void MeshRenderer::SetSharedMaterial(const Material* material)
{
    m_SharedMaterial = material;
    // Without this the old private copy would still be drawn instead of the new material. It also
    // ends the life of references obtained from GetMaterial.
    m_OwnMaterial.reset();
}

Material& MeshRenderer::GetMaterial()
{
    // Copied once: later changes to the shared material no longer show on this renderer.
    if (!m_OwnMaterial)
        m_OwnMaterial = m_SharedMaterial ? m_SharedMaterial->Clone() : std::make_unique<Material>();
    return *m_OwnMaterial;
}

const Material* MeshRenderer::DrawnMaterial() const
{
    return m_OwnMaterial ? m_OwnMaterial.get() : m_SharedMaterial;
}

void MeshRenderer::OnEnable()
{
    RenderList::Add(GetWorld(), &RenderList::MeshRenderers, this);
}

void MeshRenderer::OnDisable()
{
    RenderList::Remove(GetWorld(), &RenderList::MeshRenderers, this);
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t)
{
    t.Field("mesh", &MeshRenderer::m_Mesh)
        .Field("color", &MeshRenderer::m_Color)
        .Field("material", &MeshRenderer::m_SharedMaterial)
        .Field("castShadows", &MeshRenderer::m_CastShadows);
}

} // namespace engine
