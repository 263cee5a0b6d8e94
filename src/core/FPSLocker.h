#pragma once
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

/// Fixes the frame rate when the scene starts: 120 frames per second, vertical sync off.
class FPSLocker : public engine::Behaviour
{
public:
    static constexpr int TargetFrameRate = 120;
    void Awake() override;
    static void Reflect(engine::TypeBuilder<FPSLocker>& type);
};
