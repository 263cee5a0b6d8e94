#pragma once
#include "engine/core/Component.h"

namespace engine
{

/// A component that can be switched on and off; disabling runs OnDisable and takes it out of
/// the per-frame passes.
class Behaviour : public Component
{
public:
    void SetEnabled(bool enabled) { SetEnabledFlag(enabled); }
};

} // namespace engine
