#pragma once
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"
#include <string_view>

/// The player's input reader; forwards to the scene's `InputManager`.
class PlayerInput : public engine::Behaviour
{
public:
    float GetAxisRaw(std::string_view axis) { return GetAxisRawInternal(axis); }

    static void Reflect(engine::TypeBuilder<PlayerInput>& type);

protected:
    /// The scene's `InputManager` reading; without one, the same pointer mapping read directly.
    virtual float GetAxisRawInternal(std::string_view axis);
};
