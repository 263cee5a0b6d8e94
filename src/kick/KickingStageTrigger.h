#pragma once
#include "engine/core/Behaviour.h"

/// The kicking zone's trigger volume: the footballer reaching it while dribbling starts the shot.
class KickingStageTrigger : public engine::Behaviour
{
public:
    void OnTriggerEnter(engine::Collider& other) override;
    /// Checked on every physics step as well, so a player already inside when the stage turns
    /// `Dribbling` is not missed.
    void OnTriggerStay(engine::Collider& other) override;

private:
    void Check(engine::Collider& other);
};
