#include "scenery/UVScroll.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <cmath>

static const engine::Registrar<UVScroll> Registration("UVScroll");

namespace
{
/// x - floor(x), in double so that hours of play keep full precision. A value a hair below 1
/// would round up to 1 in float, so it is folded back to 0 to stay inside [0, 1).
float Wrap(double x)
{
    const float wrapped = static_cast<float>(x - std::floor(x));
    return wrapped < 1.0f ? wrapped : 0.0f;
}
} // namespace

void UVScroll::Reflect(engine::TypeBuilder<UVScroll>& type)
{
    type.Field("scrollSpeedX", &UVScroll::scrollSpeedX).Field("scrollSpeedY", &UVScroll::scrollSpeedY);
}

glm::vec2 UVScroll::OffsetAt(double seconds, float speedX, float speedY)
{
    return {Wrap(seconds * speedX), Wrap(seconds * speedY)};
}

void UVScroll::Start()
{
    m_Renderer = GetComponent<engine::MeshRenderer>();
    if (!m_Renderer) return;
    if (engine::Material* material = m_Renderer->SharedMaterial())
        material->SetTextureOffset(engine::Material::MainTexProperty, glm::vec2(0.0f));
}

void UVScroll::Update()
{
    if (!m_Renderer) return;
    engine::Material* material = m_Renderer->SharedMaterial();
    if (!material) return;
    material->SetTextureOffset(engine::Material::MainTexProperty,
                               OffsetAt(engine::Time::Seconds(), scrollSpeedX, scrollSpeedY));
}
