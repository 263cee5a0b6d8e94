#pragma once
#include "engine/physics/Collider.h"

namespace engine
{

/// A ball of `radius` about `center`; the radius grows with the largest axis of the world scale.
class SphereCollider final : public Collider
{
public:
    glm::vec3 Center() const { return m_Center; }
    void SetCenter(const glm::vec3& center);
    float Radius() const { return m_Radius; }
    void SetRadius(float radius);

    static void Reflect(TypeBuilder<SphereCollider>& type);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& lossyScale) const override;
    glm::vec3 LocalCenter() const override { return m_Center; }

private:
    glm::vec3 m_Center{0.0f};
    float m_Radius = 0.5f;
};

} // namespace engine
