/*
 * Passes the footballer's presence in the volume on to the game manager: enter and stay events
 * share one check, which ignores other objects.
 */
#include "kick/KickingStageTrigger.h"
#include "characters/PlayerCharacter.h"
#include "engine/physics/Collider.h"
#include "game/GameManager.h"

static const engine::Registrar<KickingStageTrigger> Registration("KickingStageTrigger");

void KickingStageTrigger::OnTriggerEnter(engine::Collider& other)
{
    Check(other);
}

void KickingStageTrigger::OnTriggerStay(engine::Collider& other)
{
    Check(other);
}

void KickingStageTrigger::Check(engine::Collider& other)
{
    GameManager* game = GameManager::Instance();
    // Once the stage has left `Dribbling`, the stay events that keep coming end here.
    if (!game || game->Stage() != GameManager::GameStage::Dribbling) return;
    // The player's colliders may sit below the object that carries `PlayerCharacter`.
    if (!PlayerCharacter::Of(other)) return;
    game->OnEnterKickTrigger();
}
