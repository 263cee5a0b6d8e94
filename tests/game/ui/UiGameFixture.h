#pragma once
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentFolder.h"
#include "engine/assets/Template.h"
#include "engine/core/Delegate.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>

/// A listener for the length of a scope, so that a test stopped by a failed assertion leaves no
/// dangling listener on a long-lived event (the coin balance's lives for the whole process).
template <class... Args> class Subscription
{
public:
    Subscription(engine::Event<Args...>& event, engine::Delegate<void(Args...)> listener)
        : m_Event(event), m_Listener(listener)
    {
        m_Event.Add(m_Listener);
    }
    ~Subscription() { m_Event.Remove(m_Listener); }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

private:
    engine::Event<Args...>& m_Event;
    engine::Delegate<void(Args...)> m_Listener;
};

/// The game's real stage machine and level manager over a small catalogue of eight empty levels,
/// the real UI prefabs, scripted pointer input on a 540 x 960 portrait screen and an in-memory
/// preferences store.
class UiGameFixture : public ::testing::Test
{
protected:
    using Stage = GameManager::GameStage;

    static constexpr int LevelCount = 8;
    static constexpr double FrameTime = 1.0 / 120.0;

    UiGameFixture()
    {
        engine::Prefs::OpenInMemory();
        engine::Screen::SetSize(540, 960);
        engine::Random::InitState(11);
        auto input = std::make_unique<engine::ScriptedInputSource>();
        m_Input = input.get();
        engine::Input::SetSource(std::move(input));
        engine::Input::Attach(m_World);

        // The canvas and what it refers to: its icons and the shop preview's animator with its clips.
        for (const char* folder : {"Prefabs/UI", "UI/Icons", "Animators", "Animations"})
            for (const auto& entry : std::filesystem::directory_iterator(RealContent() / folder))
                m_Content.Write(std::string(folder) + "/" + entry.path().filename().string(),
                                ReadFile(entry.path()));
        m_Content.Write("Prefabs/TestLevel.json", R"({"name": "TestLevel",
            "components": [{"type": "LevelObject", "m_Start": {"ref": "Start"}}],
            "children": [{"name": "Start", "position": [0, 0, 2]}]})");
        for (int i = 1; i <= LevelCount; ++i)
            m_Content.Write("Levels/Level" + std::to_string(i) + ".json",
                            R"({"type": "LevelData", "index": )" + std::to_string(i) +
                                R"(, "levelObjectTemplate": {"asset": "Prefabs/TestLevel"}})");

        // The managers first, as the scene holds them: their creation hooks make them reachable.
        engine::GameObject& managers = m_World.CreateGameObject("Managers");
        m_Game = &managers.AddComponent<GameManager>();
        m_Levels = &managers.AddComponent<LevelManager>();
    }

    ~UiGameFixture() override
    {
        engine::Input::Reset();
        engine::Screen::SetSize(engine::Screen::DefaultWidth, engine::Screen::DefaultHeight);
        engine::Prefs::OpenInMemory();
    }

    static std::filesystem::path RealContent()
    {
        return std::filesystem::path(GOALRUSH_SOURCE_DIR) / "content";
    }

    static std::string ReadFile(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    /// The authored canvas, optionally edited first (a field or an active flag changed).
    engine::GameObject& SpawnCanvas(const std::function<void(nlohmann::json&)>& edit = {})
    {
        nlohmann::json json = nlohmann::json::parse(ReadFile(m_Content.Root() / "Prefabs/UI/Canvas.json"));
        if (edit) edit(json);
        m_CanvasTemplate = std::make_unique<engine::Template>(std::move(json), m_Assets);
        engine::GameObject* canvas = m_CanvasTemplate->Instantiate(m_World);
        EXPECT_NE(canvas, nullptr);
        m_Canvas = canvas;
        return *canvas;
    }

    /// The JSON of a direct child of the canvas, for `SpawnCanvas` edits.
    static nlohmann::json& Child(nlohmann::json& canvas, std::string_view name)
    {
        for (nlohmann::json& child : canvas["children"])
            if (child["name"] == name) return child;
        throw std::runtime_error("no canvas child " + std::string(name));
    }

    /// The first component entry of `type` on an object's JSON.
    static nlohmann::json& ComponentJson(nlohmann::json& object, std::string_view type)
    {
        for (nlohmann::json& component : object["components"])
            if (component["type"] == type) return component;
        throw std::runtime_error("no component " + std::string(type));
    }

    engine::GameObject& Find(std::string_view path) const
    {
        engine::Transform* found = m_Canvas->GetTransform().Find(path);
        if (!found) throw std::runtime_error("no object " + std::string(path) + " under the canvas");
        return found->GetGameObject();
    }
    bool Shown(std::string_view path) const { return Find(path).ActiveSelf(); }
    std::string Text(std::string_view path) const
    {
        return Find(path).GetComponent<engine::TextLabel>()->Text();
    }

    void Frame() { m_World.Step(FrameTime); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    /// Steps until `seconds` of game time have passed.
    void Advance(double seconds)
    {
        const double end = Now() + seconds;
        while (Now() + 1e-9 < end)
            Frame();
    }
    double Now() const { return m_World.GetClock().Time; }

    /// Screen fractions (origin top-left, as the timeline takes them) of the centre of a UI object.
    glm::vec2 CentreOf(std::string_view path) const
    {
        const engine::Rect rect = Find(path).GetComponent<engine::RectTransform>()->ScreenRect();
        const glm::vec2 centre = rect.Center();
        return {centre.x / static_cast<float>(engine::Screen::Width()),
                1.0f - centre.y / static_cast<float>(engine::Screen::Height())};
    }

    /// Pointer events apply at the start of the next frame, a press and its release a frame apart.
    void Press(glm::vec2 fraction) { m_Input->Push(engine::TimelineEvent::PointerDown(0.0, fraction)); }
    void Release() { m_Input->Push(engine::TimelineEvent::PointerUp(0.0)); }
    void Tap(glm::vec2 fraction)
    {
        Press(fraction);
        Release();
        Frames(2);
    }

    ContentFolder m_Content;
    engine::AssetDatabase m_Assets{m_Content.Root()};
    std::unique_ptr<engine::Template> m_CanvasTemplate;
    engine::World m_World;
    engine::ScriptedInputSource* m_Input = nullptr;
    GameManager* m_Game = nullptr;
    LevelManager* m_Levels = nullptr;
    engine::GameObject* m_Canvas = nullptr;
};
