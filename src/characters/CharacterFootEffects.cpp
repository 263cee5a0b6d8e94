/*
 * Turns the fall of two foot bones into footstep sounds. The creation hook looks up the bones and
 * subscribes to skin swaps, which repeat the lookup on the re-bound animator. Physics steps with
 * movement input then compare foot heights with the stored ones, and a landing goes through the
 * game manager's sound data to the audio manager.
 */
#include "characters/CharacterFootEffects.h"
#include "audio/AudioManager.h"
#include "audio/SoundData.h"
#include "characters/BaseCharacter.h"
#include "characters/CharacterLocomotion.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Delegate.h"
#include "engine/core/Transform.h"
#include "game/GameManager.h"

static const engine::Registrar<CharacterFootEffects> Registration("CharacterFootEffects");

void CharacterFootEffects::Reflect(engine::TypeBuilder<CharacterFootEffects>& type)
{
    type.Field("m_MoveDirectionFrameCount", &CharacterFootEffects::m_MoveDirectionFrameCount)
        .Field("m_AudioSource", &CharacterFootEffects::m_AudioSource);
}

void CharacterFootEffects::Awake()
{
    m_CharacterLocomotion = GetComponent<CharacterLocomotion>();
    m_Character = GetComponent<BaseCharacter>();
    Prepare();
    // The flag pairs one Add with one Remove, so a repeated creation hook cannot subscribe twice.
    if (m_Character && !m_Listening)
    {
        m_Character->OnSkinChanged().Add(
            engine::Delegate<void(CharacterSkin&)>(this, &CharacterFootEffects::OnSkinChanged));
        m_Listening = true;
    }
}

void CharacterFootEffects::OnDestroy()
{
    if (m_Character && m_Listening)
        m_Character->OnSkinChanged().Remove(
            engine::Delegate<void(CharacterSkin&)>(this, &CharacterFootEffects::OnSkinChanged));
    m_Listening = false;
}

void CharacterFootEffects::Prepare()
{
    engine::Animator* animator = GetComponentInChildren<engine::Animator>();
    m_HasFeet = animator != nullptr;
    m_Feet[LeftFoot].SetTransform(animator ? animator->GetBoneTransform(engine::HumanBodyBones::LeftFoot)
                                           : nullptr);
    m_Feet[RightFoot].SetTransform(animator ? animator->GetBoneTransform(engine::HumanBodyBones::RightFoot)
                                            : nullptr);
    // After a swap the first comparison is made against the old skin's heights, and since the last
    // foot down was a bone of the old skin, the alternation starts afresh.
    if (m_Prepared) return;
    m_Prepared = true;
    for (int i = 0; i < 2; ++i)
    {
        const engine::Transform* foot = m_Feet[i].Transform();
        m_LastVerticalOffset[i] = foot ? VerticalOffset(*foot) : 0.0f;
        m_DownCount[i] = 0;
    }
    SetEnabled(true);
}

void CharacterFootEffects::OnSkinChanged(CharacterSkin&)
{
    Prepare();
}

float CharacterFootEffects::VerticalOffset(const engine::Transform& foot) const
{
    // Measured in the root's frame, so moving or turning the whole character does not read as a
    // foot falling.
    return GetTransform().InverseTransformPoint(foot.Position()).y;
}

void CharacterFootEffects::FixedUpdate()
{
    if (!m_CharacterLocomotion) return;
    const glm::vec2 input = m_CharacterLocomotion->InputVector();
    // At rest the heights are not tracked either, so a step resumes from where it was left.
    if (glm::dot(input, input) < 0.001f) return;
    if (!m_HasFeet) return;
    DetectSteps();
}

void CharacterFootEffects::DetectSteps()
{
    for (int i = 0; i < 2; ++i)
    {
        engine::Transform* foot = m_Feet[i].Transform();
        if (!foot) continue;
        const float y = VerticalOffset(*foot);
        if (y < m_LastVerticalOffset[i])
        {
            // The test is strict and runs before the increment: with 7, eight falling steps raise
            // the count to 8 and the ninth plays. Rising steps leave the count alone, so the falls
            // need not be consecutive. The foot that played last just keeps counting until the
            // other one lands.
            if (m_DownCount[i] > m_MoveDirectionFrameCount && foot != m_LastFootDown.Get())
            {
                const GameManager* game = GameManager::Instance();
                // Without sound data the landing is silent but still recorded below, so the
                // alternation goes on.
                if (game && game->SoundData()) FootStep(game->SoundData()->FootstepSounds());
                m_LastFootDown = foot;
                m_DownCount = {0, 0};
            }
            else
            {
                ++m_DownCount[i];
            }
        }
        // Stored for rising and level feet too, so the next comparison spans one watched step.
        m_LastVerticalOffset[i] = y;
    }
}

void CharacterFootEffects::FootStep(const AudioClipSet& clipSet)
{
    if (!m_AudioSource) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayAudioClipSet(*m_AudioSource, clipSet);
}
