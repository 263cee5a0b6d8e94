/*
 * Registers the marker component under its name, with no fields reflected.
 */
#include "economy/BallSkin.h"
#include "engine/reflect/Reflect.h"

static const engine::Registrar<BallSkin> Registration("BallSkin");
