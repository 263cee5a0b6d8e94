#include "engine/physics/BoxCollider.h"
#include <algorithm>
#include <btBulletDynamicsCommon.h>

namespace engine
{

static const Registrar<BoxCollider> Registration("BoxCollider");

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& type)
{
    type.Base<Collider>()
        .Field("center", &BoxCollider::m_Center)
        .Field("size", &BoxCollider::m_Size, Above(0));
}

void BoxCollider::SetCenter(const glm::vec3& center)
{
    m_Center = center;
    MarkShapeDirty();
}

void BoxCollider::SetSize(const glm::vec3& size)
{
    m_Size = size;
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const glm::vec3& lossyScale) const
{
    const glm::vec3 half = glm::max(glm::abs(m_Size * lossyScale) * 0.5f, glm::vec3(1e-4f));
    auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    // Bullet rounds a box's edges by its margin; thin boxes need a thinner one to keep their size.
    const float smallest = std::min({half.x, half.y, half.z});
    box->setMargin(std::min(0.04f, smallest * 0.5f));
    return box;
}

} // namespace engine
