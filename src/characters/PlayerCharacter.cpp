/*
 * Ties the player's body to the level. Start makes it the camera's target and puts on the current
 * saved skin, while the bus subscription made in Awake lasts until OnDestroy. A fall and a shot's
 * result both reach the animation through the monitor, as an ability index. A fall also plays a
 * sound and tells the game manager, and both happen even without a monitor.
 */
#include "characters/PlayerCharacter.h"
#include "audio/SoundData.h"
#include "characters/Abilities.h"
#include "characters/AnimatorMonitor.h"
#include "characters/CameraController.h"
#include "core/Events.h"
#include "core/eventbus/EventHandler.h"
#include "economy/SkinData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/GameManager.h"
#include "game/SaveManager.h"

static const engine::Registrar<PlayerCharacter> Registration("PlayerCharacter");

PlayerCharacter* PlayerCharacter::Of(const engine::Component& part)
{
    // By registry entry, which each object remembers until its components change, rather than
    // a dynamic_cast of every component of every object up the hierarchy.
    static const engine::TypeInfo* const type = engine::TypeRegistry::Of<PlayerCharacter>();
    // With no registry entry to search by, the ordinary parent search answers instead.
    if (!type) return part.GetComponentInParent<PlayerCharacter>();
    constexpr auto unregistered = [](const engine::Component* c)
    { return dynamic_cast<const PlayerCharacter*>(c) != nullptr; };
    for (const engine::Transform* t = &part.GetTransform(); t; t = t->Parent())
    {
        const engine::GameObject& object = t->GetGameObject();
        // An inactive object is passed over without ending the walk, so its parents are still
        // asked.
        if (!object.ActiveInHierarchy()) continue;
        if (engine::Component* found = object.FindRegistered(*type, +unregistered))
            return static_cast<PlayerCharacter*>(found);
    }
    return nullptr;
}

void PlayerCharacter::Reflect(engine::TypeBuilder<PlayerCharacter>& type)
{
    type.Base<BaseCharacter>();
}

void PlayerCharacter::Awake()
{
    BaseCharacter::Awake();
    // OnDestroy repeats the same event, object and method to take this subscription off; without
    // that the bus would still hold a destroyed listener.
    eventbus::EventHandler::Subscribe(Events::OnGoalResult, this, &PlayerCharacter::OnGoalResult);
}

void PlayerCharacter::Start()
{
    BaseCharacter::Start();
    if (GameManager* game = GameManager::Instance())
    {
        if (CameraController* camera = game->CameraController()) camera->SetTarget(&GetTransform());
    }
    if (const SkinData* skin = SaveManager::CurrentSkinData()) SetSkin(*skin);
}

void PlayerCharacter::OnDestroy()
{
    BaseCharacter::OnDestroy();
    eventbus::EventHandler::Unsubscribe(Events::OnGoalResult, this, &PlayerCharacter::OnGoalResult);
}

void PlayerCharacter::DoFall()
{
    GameManager* game = GameManager::Instance();
    if (!game || game->Stage() != GameManager::GameStage::Dribbling) return;
    if (::AnimatorMonitor* monitor = AnimatorMonitor())
    {
        // With root motion on, the animation's own displacement moves the body.
        if (engine::Animator* animator = monitor->Animator()) animator->SetApplyRootMotion(true);
        monitor->SetAbilityIndexParameter(Abilities::Fall);
    }
    GameManager::PlaySound(&::SoundData::FallSounds);
    game->OnPlayerFall();
}

void PlayerCharacter::OnGoalResult(bool isWin)
{
    ::AnimatorMonitor* monitor = AnimatorMonitor();
    // The result only drives the animation here, so without a monitor nothing is left to do.
    if (!monitor) return;
    monitor->SetAbilityIndexParameter(Abilities::FinishAnimation);
    monitor->SetAbilityIndexIntDataParameter(isWin ? 0 : 1);
}
