#include "characters/CharacterLocomotionHandler.h"
#include "characters/CharacterLocomotion.h"
#include "characters/PlayerInput.h"
#include "engine/core/Time.h"
#include "game/GameManager.h"

static const engine::Registrar<CharacterLocomotionHandler> Registration("CharacterLocomotionHandler");

void CharacterLocomotionHandler::Reflect(engine::TypeBuilder<CharacterLocomotionHandler>&) {}

void CharacterLocomotionHandler::Awake()
{
    m_CharacterLocomotion = GetComponent<CharacterLocomotion>();
    m_PlayerInput = GetComponent<PlayerInput>();
}

void CharacterLocomotionHandler::Update()
{
    const GameManager* game = GameManager::Instance();
    const bool dribbling = game && game->Stage() == GameManager::GameStage::Dribbling;
    m_Horizontal = 0.0f;
    m_Vertical = dribbling ? 1.0f : 0.0f;
    m_DeltaYaw = dribbling && m_PlayerInput ? m_PlayerInput->GetAxisRaw("Horizontal") : 0.0f;
}

void CharacterLocomotionHandler::FixedUpdate()
{
    // Every physics step until the next frame reuses this frame's sample.
    if (m_CharacterLocomotion)
        m_CharacterLocomotion->Move(m_Horizontal, m_Vertical, m_DeltaYaw, engine::Time::FixedDeltaTime());
}
