#include "engine/render/MeshRenderer.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Mesh.h"

namespace engine
{

namespace
{
const Registrar<MeshRenderer> Registration("MeshRenderer");
} // namespace

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t)
{
    t.Field("mesh", &MeshRenderer::m_Mesh)
        .Field("color", &MeshRenderer::m_Color)
        .Field("castShadows", &MeshRenderer::m_CastShadows);
}

} // namespace engine
