#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "game/GameManager.h"

namespace engine
{
class GameObject;
}

/// Keeps a target shown only while the level waits in the menu: the heart and share buttons
/// belong to the start screen, not to the pitch or the finish windows.
class MenuStageOnly : public engine::Behaviour
{
public:
    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<MenuStageOnly>& type);

private:
    void OnStageChanged(GameManager::GameStage stage);
    void Apply(GameManager::GameStage stage);

    engine::Ref<engine::GameObject> m_Target;
    engine::Ref<GameManager> m_Game;
};
