#pragma once
#include "engine/physics/Collider.h"

namespace engine
{

/// A box of `size` (full edge lengths, in local units) about `center`.
class BoxCollider final : public Collider
{
public:
    glm::vec3 Center() const { return m_Center; }
    void SetCenter(const glm::vec3& center);
    glm::vec3 Size() const { return m_Size; }
    void SetSize(const glm::vec3& size);

    static void Reflect(TypeBuilder<BoxCollider>& type);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& lossyScale) const override;
    glm::vec3 LocalCenter() const override { return m_Center; }

private:
    glm::vec3 m_Center{0.0f};
    glm::vec3 m_Size{1.0f};
};

} // namespace engine
