#include "characters/CameraController.h"
#include "engine/reflect/Reflect.h"

static const engine::Registrar<CameraController> Registration("CameraController");
