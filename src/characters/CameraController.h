#pragma once
#include "engine/core/Behaviour.h"

/// The scene's chasing camera. It only names the type the stage machine refers to for now; the
/// follow and kick placement behaviour joins it with the characters.
class CameraController : public engine::Behaviour
{
};
