#include "characters/BaseCharacter.h"
#include "characters/AnimatorMonitor.h"
#include "characters/CharacterLocomotion.h"
#include "characters/CharacterSkin.h"
#include "economy/SkinData.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/World.h"

static const engine::Registrar<BaseCharacter> Registration("BaseCharacter");

void BaseCharacter::Reflect(engine::TypeBuilder<BaseCharacter>&) {}

void BaseCharacter::Awake()
{
    m_Locomotion = GetComponent<CharacterLocomotion>();
    m_AnimatorMonitor = GetComponent<::AnimatorMonitor>();
    m_CurrentSkin = GetComponentInChildren<CharacterSkin>();
    if (m_Locomotion) m_Locomotion->Rotate(engine::math::ToEulerYaw(GetTransform().Rotation()), false);
}

void BaseCharacter::SetSkin(const SkinData& skinData)
{
    // A skin without a model is no skin to change into: he keeps the one he wears rather than
    // run on invisible.
    const engine::Template* skinTemplate = skinData.Template();
    if (!skinTemplate) return;
    engine::World& world = GetWorld();
    // The old skeleton must be gone before the animator re-binds, or it could bind to its bones.
    if (m_CurrentSkin) world.DestroyImmediate(m_CurrentSkin->GetGameObject());
    m_CurrentSkin = nullptr;

    engine::GameObject* instance = skinTemplate->Instantiate(world, &GetTransform());
    if (!instance) return;
    m_CurrentSkin = instance->GetComponent<CharacterSkin>();

    // The character keeps driving its own single animator; the skin's only lends its avatar.
    if (engine::Animator* skinAnimator = instance->GetComponent<engine::Animator>())
    {
        // Switched off first so that the root's re-activation below does not wake it for its last frame.
        skinAnimator->SetEnabled(false);
        if (m_AnimatorMonitor) m_AnimatorMonitor->ChangeAvatar(skinAnimator->GetAvatar());
        world.Destroy(*skinAnimator);
    }

    if (m_CurrentSkin) m_OnSkinChanged.Invoke(*m_CurrentSkin);
}
