#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

class NpcCharacter;
namespace engine
{
class Transform;
}

/// The keeper's hands, as far as the ball is concerned: sits on the hips bone's trigger and takes a
/// ball that enters it into the keeper's right hand. A catch reports nothing; the shot is lost
/// because no goal arrives in time.
class GoalkeeperCatchTrigger : public engine::Behaviour
{
public:
    /// The keeper this trigger belongs to; the first `NpcCharacter` above it.
    NpcCharacter* Character() const { return m_Character.Get(); }

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<GoalkeeperCatchTrigger>& type);

private:
    /// The keeper's right hand, which takes the ball; null before the keeper's animator is known.
    engine::Transform* Hand() const;

    engine::Ref<NpcCharacter> m_Character;
};
