#include "kick/Ball.h"
#include "engine/reflect/Reflect.h"

static const engine::Registrar<Ball> Registration("Ball");
