#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

class NpcCharacter;
namespace engine
{
class GameObject;
}

/// Steers an opponent: holds the same three inputs the player's handler produces (sideways,
/// forward, yaw rate) and hands them to the character's locomotion every physics step. Subclasses
/// decide the inputs and call the base hooks first (the physics step last, after their own work).
class NpcAgent : public engine::Behaviour
{
public:
    /// Sideways input, right positive.
    float Horizontal() const { return m_Horizontal; }
    /// Forward input.
    float Vertical() const { return m_Vertical; }
    /// Yaw-rate input.
    float DeltaYaw() const { return m_DeltaYaw; }
    /// The body on the same object; found in the creation hook.
    NpcCharacter* Character() const { return m_Character.Get(); }

    void Awake() override;
    void Start() override {}
    void FixedUpdate() override;
    void OnDestroy() override {}

    static void Reflect(engine::TypeBuilder<NpcAgent>& type);

protected:
    void SetHorizontal(float value) { m_Horizontal = value; }
    void SetVertical(float value) { m_Vertical = value; }
    void SetDeltaYaw(float value) { m_DeltaYaw = value; }

    /// Moves the body's collision volume onto the hips bone: a new capsule trigger there, of the
    /// root capsule's height and radius, carrying a new T; the root capsule goes at the end of the
    /// frame, so the only volume left follows the animations. Null, with an error naming `role`,
    /// when the template lacks the humanoid animator or the root capsule.
    template <class T> T* MoveBodyOntoHips(const char* role)
    {
        engine::GameObject* hips = HipsForBody(role);
        if (!hips) return nullptr;
        // The volume keeps the body's layer, and with it what it may meet.
        hips->SetLayer(GetGameObject().Layer());
        T& carried = hips->AddComponent<T>();
        AddHipsTrigger(*hips);
        return &carried;
    }

private:
    engine::GameObject* HipsForBody(const char* role);
    void AddHipsTrigger(engine::GameObject& hips);

    float m_Horizontal = 0.0f;
    float m_Vertical = 0.0f;
    float m_DeltaYaw = 0.0f;
    engine::Ref<NpcCharacter> m_Character;
};
