#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/reflect/Reflect.h"

class PlayerCharacter;

/// A defender's body, as far as the footballer is concerned: sits on the hips bone's trigger and
/// makes the footballer fall when he touches it (which only counts while he dribbles), then tells
/// its listeners who touched it, in every stage.
class ObstacleTrigger : public engine::Behaviour
{
public:
    /// Raised with the footballer after every touch; exists as long as the component does.
    engine::Event<PlayerCharacter&>& OnPlayerEnter() { return m_OnPlayerEnter; }

    void OnTriggerEnter(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<ObstacleTrigger>& type);

private:
    engine::Event<PlayerCharacter&> m_OnPlayerEnter;
};
