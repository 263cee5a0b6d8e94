#include "kick/SoccerGoal.h"
#include "engine/reflect/Reflect.h"

static const engine::Registrar<SoccerGoal> Registration("SoccerGoal");
