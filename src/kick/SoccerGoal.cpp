#include "kick/SoccerGoal.h"
#include "core/Events.h"
#include "core/eventbus/EventHandler.h"
#include "engine/physics/Collider.h"
#include "game/GameManager.h"
#include "kick/Ball.h"

static const engine::Registrar<SoccerGoal> Registration("SoccerGoal");

void SoccerGoal::OnTriggerEnter(engine::Collider& other)
{
    const GameManager* game = GameManager::Instance();
    if (!game || game->Stage() != GameManager::GameStage::Kicking) return;
    // The ball's colliders may sit on its skin, below the object that carries `Ball`.
    if (!other.GetComponentInParent<Ball>()) return;
    eventbus::EventHandler::Execute(Events::OnGoalResult, true);
}
