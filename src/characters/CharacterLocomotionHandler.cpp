#include "characters/CharacterLocomotionHandler.h"
#include "characters/CharacterLocomotion.h"
#include "characters/InputManager.h"
#include "characters/PlayerInput.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "game/LevelObject.h"
#include "game/PitchBounds.h"
#include <algorithm>
#include <cmath>

static const engine::Registrar<CharacterLocomotionHandler> Registration("CharacterLocomotionHandler");

void CharacterLocomotionHandler::Reflect(engine::TypeBuilder<CharacterLocomotionHandler>& type)
{
    type.Field("m_MaxHeadingOffset", &CharacterLocomotionHandler::m_MaxHeadingOffset);
}

void CharacterLocomotionHandler::Awake()
{
    m_CharacterLocomotion = GetComponent<CharacterLocomotion>();
    m_PlayerInput = GetComponent<PlayerInput>();
}

void CharacterLocomotionHandler::Start()
{
    // The character's creation hook has turned the locomotion to the spawn facing.
    if (m_CharacterLocomotion) m_StartYaw = m_CharacterLocomotion->Yaw();
    const LevelManager* levels = LevelManager::Instance();
    const LevelObject* level = levels ? levels->CurrentLevelObject() : nullptr;
    m_Pitch = level ? level->Pitch() : nullptr;
    if (!m_Pitch || !m_CharacterLocomotion) return;
    // His body stays on the pitch, not just his middle.
    float radius = 0.0f;
    if (const auto* body = GetComponent<engine::CapsuleCollider>())
    {
        const glm::vec3 scale = glm::abs(GetTransform().LossyScale());
        radius = body->Radius() * std::max(scale.x, scale.z);
    }
    const glm::vec2 min = m_Pitch->Min() + radius, max = m_Pitch->Max() - radius;
    m_CharacterLocomotion->SetBounds(glm::min(min, max), glm::max(min, max));
}

bool CharacterLocomotionHandler::IsDribbling() const
{
    const GameManager* game = GameManager::Instance();
    return game && game->Stage() == GameManager::GameStage::Dribbling;
}

void CharacterLocomotionHandler::ForgetDrag()
{
    m_FirstSample = m_SampleCount = 0;
    m_DragTotal = m_DragTurned = 0.0f;
}

void CharacterLocomotionHandler::Update()
{
    const bool dribbling = IsDribbling();
    m_Horizontal = 0.0f;
    m_Vertical = dribbling ? 1.0f : 0.0f;
    m_DeltaYaw = 0.0f;
    if (!dribbling || !m_PlayerInput)
    {
        ForgetDrag();
        return;
    }
    const float axis = m_PlayerInput->GetAxisRaw("Horizontal");
    // While the pointer steers the axis is this frame's drag; otherwise it is the keys' rate.
    if (InputManager::IsDragging())
        m_DragTotal += axis;
    else
        m_DeltaYaw = axis;
    m_FrameTime = engine::Time::DeltaTime();
    if (m_SampleCount == DragSamples)
    {
        m_FirstSample = (m_FirstSample + 1) % DragSamples;
        --m_SampleCount;
    }
    m_Samples[(m_FirstSample + m_SampleCount++) % DragSamples] = {engine::Time::Seconds(), m_DragTotal};
}

float CharacterLocomotionHandler::DragAt(double time) const
{
    if (m_SampleCount == 0) return m_DragTotal;
    const DragSample* later = nullptr;
    for (int i = m_SampleCount - 1; i >= 0; --i)
    {
        const DragSample& sample = m_Samples[(m_FirstSample + i) % DragSamples];
        if (sample.Time <= time)
        {
            if (!later || later->Time <= sample.Time) return sample.Total;
            const double along = (time - sample.Time) / (later->Time - sample.Time);
            return sample.Total + (later->Total - sample.Total) * static_cast<float>(along);
        }
        later = &sample;
    }
    // Older than every frame kept: all of that was turned long ago.
    return m_Samples[m_FirstSample].Total;
}

void CharacterLocomotionHandler::FixedUpdate()
{
    if (!m_CharacterLocomotion) return;
    const float step = engine::Time::FixedDeltaTime();
    // The stage may have changed in an earlier step of this frame (the kicking zone): he stops
    // at once rather than at the next frame's sample.
    if (!IsDribbling())
    {
        ForgetDrag();
        m_CharacterLocomotion->Move(0.0f, 0.0f, 0.0f, step);
        return;
    }
    // The drag up to a frame before this step's time lies between frames already seen; as a
    // rate over this one step, it turns him as far as the finger went in that time.
    const float reached = DragAt(engine::Time::Seconds() - m_FrameTime);
    float deltaYaw = m_DeltaYaw;
    if (step > 0.0f) deltaYaw += (reached - m_DragTurned) * DragTurnTime / step;
    m_DragTurned = reached;
    m_CharacterLocomotion->Move(m_Horizontal, m_Vertical, WithinCone(deltaYaw), step);
    // Kept in by his bounds, he can only leave a pitch he was never on: the level is lost then, as
    // by a miss, rather than run on for ever.
    if (m_Pitch && !m_Pitch->Contains(GetTransform().Position()))
    {
        if (GameManager* game = GameManager::Instance()) game->OnPlayerLeftPitch();
    }
}

float CharacterLocomotionHandler::WithinCone(float deltaYaw) const
{
    const float turnPerUnit = engine::Time::FixedDeltaTime() * m_CharacterLocomotion->RotationSpeed();
    if (turnPerUnit == 0.0f || m_MaxHeadingOffset >= 180.0f) return deltaYaw;
    const float yaw = m_CharacterLocomotion->Yaw();
    const float next = std::clamp(yaw + deltaYaw * turnPerUnit, m_StartYaw - m_MaxHeadingOffset,
                                  m_StartYaw + m_MaxHeadingOffset);
    return (next - yaw) / turnPerUnit;
}
