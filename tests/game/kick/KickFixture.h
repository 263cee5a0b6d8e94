#pragma once
#include "characters/CameraController.h"
#include "characters/PlayerCharacter.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Camera.h"
#include "game/LevelObject.h"
#include "game/game/FreshRun.h"
#include "kick/Ball.h"
#include "kick/KickController.h"
#include "kick/LineDrawer.h"
#include "ui/UIManager.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace kicktest
{
using Stage = GameManager::GameStage;
constexpr double FrameTime = 1.0 / 120.0;

/// What goes into the scene besides the camera and the managers.
struct SceneOptions
{
    /// A "Kick" object with the drawer (and the controller, when `Controller`), as the game scene has it.
    bool Controller = true;
    /// The kick object comes before the managers, so its creation hook runs before the UI manager's.
    bool KickFirst = false;
    /// Where the camera starts (the kick moves it; a bare drawer draws through it as it is).
    glm::vec3 CameraPosition{0.0f, 2.0f, -3.0f};
    glm::vec3 CameraRotation{20.0f, 0.0f, 0.0f};
};

/// The game's managers over the shipped content with the first level spawned, the scene camera,
/// a second tutorial hint for the UI manager, the kick object and a scripted pointer on the
/// 540 x 960 portrait screen.
class KickFixture : public ::testing::Test
{
protected:
    ~KickFixture() override
    {
        engine::Input::Reset();
        engine::Screen::SetSize(engine::Screen::DefaultWidth, engine::Screen::DefaultHeight);
    }

    void BuildScene(const SceneOptions& options = {})
    {
        engine::Screen::SetSize(540, 960);
        auto input = std::make_unique<engine::ScriptedInputSource>();
        m_Input = input.get();
        engine::Input::SetSource(std::move(input));
        engine::Input::Attach(m_World);

        nlohmann::json managers = gametest::Managers();
        for (nlohmann::json& component : managers["components"])
        {
            if (component["type"] == "GameManager")
                component["m_CameraController"] = {{"ref", "Main Camera"}};
            if (component["type"] == "UIManager") component["m_TutorialStage2"] = {{"ref", "Hint"}};
        }
        const glm::vec3 p = options.CameraPosition;
        const glm::vec3 r = options.CameraRotation;
        const nlohmann::json camera = {
            {"name", "Main Camera"},
            {"position", {p.x, p.y, p.z}},
            {"rotation", {r.x, r.y, r.z}},
            {"components",
             {{{"type", "Camera"}, {"fieldOfView", 60}, {"nearClipPlane", 0.1}, {"farClipPlane", 200}},
              {{"type", "CameraController"}}}}};
        nlohmann::json drawer = {{"type", "LineDrawer"},
                                 {"m_LineRendererTemplate", {{"asset", "Prefabs/Brush"}}}};
        nlohmann::json kick = {{"name", "Kick"}, {"components", {drawer}}};
        if (options.Controller)
            kick["components"].push_back({{"type", "KickController"}, {"lineDrawer", {{"ref", "Kick"}}}});
        nlohmann::json objects = nlohmann::json::array({camera});
        if (options.KickFirst) objects.push_back(kick);
        objects.push_back(managers);
        objects.push_back({{"name", "Hint"}});
        if (!options.KickFirst) objects.push_back(kick);

        gametest::Build(m_World, m_Assets, {{"objects", objects}});
        m_World.Step(FrameTime);
        m_Game = GameManager::Instance();
        m_Levels = LevelManager::Instance();
        m_Drawer = m_World.FindObjectOfType<LineDrawer>(true);
        m_Controller = m_World.FindObjectOfType<KickController>(true);
        m_Camera = m_Game->CameraController();
        m_Hint = UIManager::Instance()->TutorialStage2();
        ASSERT_NE(m_Drawer, nullptr);
        ASSERT_NE(m_Camera, nullptr);
        ASSERT_NE(m_Levels->Player(), nullptr);
        ASSERT_NE(m_Levels->Ball(), nullptr);
        // A fixed view: the camera stops following the footballer, who may run once a press starts the level.
        if (!options.Controller) m_Camera->SetPositionAndRotation(p, r);
    }

    void Frame() { m_World.Step(FrameTime); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    void Advance(double seconds) { gametest::StepSeconds(m_World, seconds); }
    double Now() const { return m_World.GetClock().Time; }

    /// Pointer events take screen fractions (origin top-left). A press applies at the next frame; a
    /// move glides there over `frames` frames after the event before it; a release comes a frame
    /// after the event before it.
    void Press(glm::vec2 at) { m_Input->Push(engine::TimelineEvent::PointerDown(Now() + FrameTime, at)); }
    void MoveTo(glm::vec2 to, int frames)
    {
        m_Input->Push(engine::TimelineEvent::PointerMove(LastEventTime() + frames * FrameTime, to));
    }
    void Release() { m_Input->Push(engine::TimelineEvent::PointerUp(LastEventTime() + FrameTime)); }
    /// Frames sample the pointer at their own time, so events are timed on the frame grid, never
    /// before the frame to come.
    double LastEventTime() const
    {
        const double next = Now() + FrameTime;
        return m_Input->Events().empty() ? next : std::max(m_Input->Events().back().Time, next);
    }

    /// Puts the footballer at `position` facing +z, as if he had run there.
    void PlacePlayer(const glm::vec3& position)
    {
        engine::Transform& player = m_Levels->Player()->GetTransform();
        player.SetPositionAndRotation(position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }

    gametest::FreshRun m_Run;
    engine::AssetDatabase m_Assets{gametest::ShippedContent()};
    engine::World m_World;
    engine::ScriptedInputSource* m_Input = nullptr;
    GameManager* m_Game = nullptr;
    LevelManager* m_Levels = nullptr;
    LineDrawer* m_Drawer = nullptr;
    KickController* m_Controller = nullptr;
    CameraController* m_Camera = nullptr;
    engine::GameObject* m_Hint = nullptr;
};

} // namespace kicktest
