/*
 * Turns the engine's trigger callback into an event, which is invoked from within that callback.
 */
#include "core/ColliderDelegator.h"
#include "engine/physics/Collider.h"

static const engine::Registrar<ColliderDelegator> Registration("ColliderDelegator");

void ColliderDelegator::Reflect(engine::TypeBuilder<ColliderDelegator>&) {}

void ColliderDelegator::OnTriggerEnter(engine::Collider& other)
{
    m_OnEnterEvent.Invoke(other);
}
