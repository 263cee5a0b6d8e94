#include "kick/Ball.h"
#include "economy/BallData.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/SaveManager.h"
#include <vector>

static const engine::Registrar<Ball> Registration("Ball");

void Ball::Reflect(engine::TypeBuilder<Ball>& type)
{
    type.Field("m_MainCollider", &Ball::m_MainCollider).Field("m_SkinRoot", &Ball::m_SkinRoot);
}

void Ball::Awake()
{
    m_Rigidbody = GetComponent<engine::Rigidbody>();
}

void Ball::Start()
{
    SetSkin(SaveManager::CurrentBallData());
}

void Ball::SetRigidbodyActive(bool active)
{
    // A free ball goes where physics takes it: a carried ball's move in progress stops here.
    if (active) engine::Tween::Kill(GetTransform());
    if (m_Rigidbody) m_Rigidbody->SetIsKinematic(!active);
    if (m_MainCollider) m_MainCollider->SetEnabled(active);
}

void Ball::AddForce(const glm::vec3& force, engine::ForceMode mode)
{
    m_Force = force;
    if (m_Rigidbody) m_Rigidbody->AddForce(force, mode);
}

void Ball::SetSkin(const BallData* skin)
{
    engine::Transform* root = m_SkinRoot.Get();
    if (!root) return;
    // Copy first: destroying a child takes it out of the list being walked.
    const std::vector<engine::Transform*> children = root->Children();
    for (engine::Transform* child : children)
        GetWorld().DestroyImmediate(child->GetGameObject());
    if (!skin || !skin->Template()) return;
    skin->Template()->Instantiate(GetWorld(), root);
}
