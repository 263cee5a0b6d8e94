#include "characters/PlayerInput.h"
#include "characters/InputManager.h"

static const engine::Registrar<PlayerInput> Registration("PlayerInput");

void PlayerInput::Reflect(engine::TypeBuilder<PlayerInput>&) {}

float PlayerInput::GetAxisRawInternal(std::string_view axis)
{
    if (InputManager* manager = InputManager::Instance()) return manager->GetAxisRaw(axis);
    // A scene without a manager still steers, through the same mapping.
    return InputManager::ReadMapped(axis);
}
