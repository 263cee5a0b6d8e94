#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

class CharacterLocomotion;
class PlayerInput;

/// Drives the footballer's locomotion: samples the steering every frame (full forward input and the
/// horizontal drag while dribbling, nothing otherwise) and feeds it every physics step.
class CharacterLocomotionHandler : public engine::Behaviour
{
public:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

    static void Reflect(engine::TypeBuilder<CharacterLocomotionHandler>& type);

private:
    float m_Horizontal = 0.0f;
    float m_Vertical = 0.0f;
    float m_DeltaYaw = 0.0f;
    engine::Ref<CharacterLocomotion> m_CharacterLocomotion;
    engine::Ref<PlayerInput> m_PlayerInput;
};
