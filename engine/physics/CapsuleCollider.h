#pragma once
#include "engine/physics/Collider.h"

namespace engine
{

/// A capsule about `center` along one local axis; `height` is its whole length, end caps included.
class CapsuleCollider final : public Collider
{
public:
    glm::vec3 Center() const { return m_Center; }
    void SetCenter(const glm::vec3& center);
    float Radius() const { return m_Radius; }
    void SetRadius(float radius);
    float Height() const { return m_Height; }
    void SetHeight(float height);
    /// The local axis the capsule runs along: 0 = x, 1 = y, 2 = z.
    int Direction() const { return m_Direction; }
    void SetDirection(int direction);

    static void Reflect(TypeBuilder<CapsuleCollider>& type);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& lossyScale) const override;
    glm::vec3 LocalCenter() const override { return m_Center; }

private:
    glm::vec3 m_Center{0.0f};
    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    int m_Direction = 1;
};

} // namespace engine
