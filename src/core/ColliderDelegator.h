#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/reflect/Reflect.h"

namespace engine
{
class Collider;
}

/// Sits on a trigger volume and passes every collider that enters it on to `OnEnterEvent`, so that
/// a component elsewhere (a defender's run and slide zones) can react to a trigger it is not on.
/// Nothing is filtered; listeners decide what the collider means to them.
class ColliderDelegator : public engine::Behaviour
{
public:
    /// Raised with the entering collider; exists as long as the component does.
    engine::Event<engine::Collider&>& OnEnterEvent() { return m_OnEnterEvent; }

    void OnTriggerEnter(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<ColliderDelegator>& type);

private:
    engine::Event<engine::Collider&> m_OnEnterEvent;
};
