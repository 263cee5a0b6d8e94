/*
 * Enters enabled lights in their world's RenderList and takes the front entry of the current
 * world's list as the main light, so which light wins depends on list order alone.
 */
#include "engine/render/Light.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/RenderList.h"

namespace engine
{

namespace
{
const Registrar<Light> Registration("Light");
} // namespace

Light* Light::Main()
{
    World* world = World::Current();
    const RenderList* list = world ? world->FindExtension<RenderList>() : nullptr;
    // Null covers three cases: no current world, no render list in it, or a list without lights.
    return list && !list->Lights.empty() ? list->Lights.front() : nullptr;
}

glm::vec3 Light::Direction() const
{
    return glm::normalize(GetTransform().Forward());
}

void Light::OnEnable()
{
    RenderList::Add(GetWorld(), &RenderList::Lights, this);
}

void Light::OnDisable()
{
    RenderList::Remove(GetWorld(), &RenderList::Lights, this);
}

void Light::Reflect(TypeBuilder<Light>& t)
{
    t.Field("color", &Light::m_Color).Field("intensity", &Light::m_Intensity);
}

} // namespace engine
