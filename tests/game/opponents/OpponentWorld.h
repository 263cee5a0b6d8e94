#pragma once
#include "characters/AnimatorMonitor.h"
#include "characters/PlayerCharacter.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentFolder.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "game/LevelObject.h"
#include "game/game/FreshRun.h"
#include <filesystem>
#include <glm/glm.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace opponenttest
{

using Stage = GameManager::GameStage;
constexpr double Frame = 1.0 / 120.0;

/// The shipped content, except that the one level is a bare pitch of our own (footballer at the
/// origin facing +z, the goal at z 33.1, no kicking zone, nobody else on it), so that only the
/// opponents a test places there play.
inline ContentFolder& PitchOnlyContent(ContentFolder& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(gametest::ShippedContent()))
        if (entry.path().filename() != "Levels")
            std::filesystem::create_directory_symlink(entry.path(), folder.Root() / entry.path().filename());
    folder.Write("Levels/Level_1.json", R"({"type": "LevelData", "index": 1,
        "levelObjectTemplate": {"asset": "Pitch/OpponentPitch"}})");
    folder.Write("Pitch/OpponentPitch.json", R"({"name": "OpponentPitch",
        "components": [{"type": "LevelObject", "m_Start": {"ref": "Start"}, "m_Goal": {"ref": "Goal/Trigger"}}],
        "children": [
            {"name": "Start"},
            {"name": "Ground", "position": [0, -0.5, 16], "components": [{"type": "BoxCollider", "size": [16, 1, 52]}]},
            {"template": "Prefabs/Goal", "name": "Goal", "position": [0, 0, 33.1]}]})");
    return folder;
}

/// The real managers with the pitch spawned, into which a test places the shipped opponent prefabs.
class OpponentWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gametest::Build(m_World, m_Assets, gametest::Managers());
        m_World.Step(Frame);
        ASSERT_NE(LevelManager::Instance()->Player(), nullptr);
    }

    /// One opponent nested as a level template nests it: under the level, at `position`, turned by
    /// `yaw`, with `agent` merged into its agent component. Its start hook runs at the next step.
    template <class Agent>
    Agent& Spawn(const char* prefab, const char* agentType, glm::vec3 position, float yaw,
                 nlohmann::json agent = nlohmann::json::object())
    {
        agent["type"] = agentType;
        nlohmann::json node = {{"template", prefab},
                               {"position", {position.x, position.y, position.z}},
                               {"rotation", {0, yaw, 0}},
                               {"components", nlohmann::json::array({agent})}};
        const engine::Template nested(std::move(node), m_Assets);
        engine::GameObject* object = nested.Instantiate(m_World, &Level().GetTransform());
        Agent* component = object ? object->GetComponent<Agent>() : nullptr;
        EXPECT_NE(component, nullptr);
        return *component;
    }

    LevelObject& Level() { return *LevelManager::Instance()->CurrentLevelObject(); }
    PlayerCharacter& Player() { return *LevelManager::Instance()->Player(); }
    GameManager& Game() { return *GameManager::Instance(); }
    void Run(double seconds) { gametest::StepSeconds(m_World, seconds); }

    /// Puts the footballer somewhere; his kinematic body follows his transform.
    void PlaceFootballer(glm::vec3 position) { Player().GetTransform().SetPosition(position); }

    static int Ability(const AnimatorMonitor& monitor)
    {
        return monitor.Animator()->GetInteger("AbilityIndex");
    }
    static int AbilityData(const AnimatorMonitor& monitor)
    {
        return monitor.Animator()->GetInteger("AbilityIndexIntData");
    }

    gametest::FreshRun m_Run;
    ContentFolder m_Content;
    engine::AssetDatabase m_Assets{PitchOnlyContent(m_Content).Root()};
    engine::World m_World;
};

} // namespace opponenttest
