/*
 * Turns a touch on the trigger into a fall and then an event; colliders that yield no player are
 * ignored.
 */
#include "opponents/ObstacleTrigger.h"
#include "characters/PlayerCharacter.h"
#include "engine/physics/Collider.h"

static const engine::Registrar<ObstacleTrigger> Registration("ObstacleTrigger");

void ObstacleTrigger::Reflect(engine::TypeBuilder<ObstacleTrigger>&) {}

void ObstacleTrigger::OnTriggerEnter(engine::Collider& other)
{
    PlayerCharacter* player = PlayerCharacter::Of(other);
    if (!player) return;
    // The fall comes first, so listeners run after DoFall has returned.
    player->DoFall();
    m_OnPlayerEnter.Invoke(*player);
}
