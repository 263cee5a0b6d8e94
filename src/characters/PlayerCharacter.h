#pragma once
#include "characters/BaseCharacter.h"

/// The footballer the player steers; the level manager spawns one per level at the start spot.
/// He wears the selected skin, is chased by the camera, falls when tackled and plays the finish
/// animation once the shot's result is known.
class PlayerCharacter : public BaseCharacter
{
public:
    /// A defender's body touched him: falls and loses the level, but only while dribbling.
    void DoFall();
    /// Listener of the bus event "OnGoalResult": the finish animation, won (0) or lost (1).
    void OnGoalResult(bool isWin);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<PlayerCharacter>& type);

    /// The footballer `part` belongs to (on its own object or an active one above it: his colliders
    /// may sit below the object that carries him), or null. What GetComponentInParent finds, but
    /// asked of every collider in a trigger zone at every physics step.
    static PlayerCharacter* Of(const engine::Component& part);
};
