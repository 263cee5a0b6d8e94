#pragma once
#include "audio/AudioManager.h"
#include "core/Singleton.h"
#include "core/eventbus/EventHandler.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "services/MonetizationEventHandler.h"
#include "ui/UIManager.h"
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

namespace gametest
{

/// The content folder the game ships with.
inline std::filesystem::path ShippedContent()
{
    return std::filesystem::path(GOALRUSH_SOURCE_DIR) / "content";
}

/// Reaches the static state of a manager type, to put it back as a new process would have it.
template <class T> struct SingletonReset : Singleton<T>
{
    static void Run()
    {
        Singleton<T>::ApplicationIsQuitting() = false;
        Singleton<T>::instance = nullptr;
    }
};

/// What a fresh run starts with: empty preferences, the recording audio device, no managers
/// from an earlier world, empty buses and a fixed random seed. Construct it before the World.
class FreshRun
{
public:
    FreshRun()
    {
        engine::Prefs::OpenInMemory();
        auto device = std::make_unique<engine::NullAudioDevice>();
        m_Audio = device.get();
        engine::AudioDevice::Set(std::move(device));
        engine::Random::InitState(1);
        ResetStatics();
    }
    ~FreshRun()
    {
        engine::AudioDevice::Set(nullptr);
        engine::Prefs::OpenInMemory();
        ResetStatics();
    }
    FreshRun(const FreshRun&) = delete;
    FreshRun& operator=(const FreshRun&) = delete;

    engine::NullAudioDevice& Audio() const { return *m_Audio; }

private:
    static void ResetStatics()
    {
        SingletonReset<GameManager>::Run();
        SingletonReset<LevelManager>::Run();
        SingletonReset<UIManager>::Run();
        AudioManager::DomainReset();
        eventbus::EventHandler::DomainReset();
        MonetizationEventHandler::DomainReset();
    }

    engine::NullAudioDevice* m_Audio = nullptr;
};

/// Builds one object tree from JSON in `world`, with assets from `assets` (as a scene would).
inline engine::GameObject* Build(engine::World& world, engine::AssetDatabase& assets, nlohmann::json tree)
{
    const engine::Template prefab(std::move(tree), assets);
    return prefab.Instantiate(world);
}

/// The managers as the game scene carries them, with the given templates and sounds.
inline nlohmann::json Managers(const char* player = "Prefabs/Player", const char* ball = "Prefabs/Ball",
                               const char* sounds = "Audio/SoundData")
{
    nlohmann::json game = {{"type", "GameManager"}};
    if (player) game["m_PlayerTemplate"] = {{"asset", player}};
    if (ball) game["m_BallTemplate"] = {{"asset", ball}};
    if (sounds) game["m_SoundData"] = {{"asset", sounds}};
    return {{"name", "Managers"},
            {"components",
             {game,
              {{"type", "LevelManager"}},
              {{"type", "AudioManager"}},
              {{"type", "AudioSource"}},
              {{"type", "UIManager"}}}}};
}

/// Advances `world` frame by frame, as a headless run does.
inline void StepSeconds(engine::World& world, double seconds)
{
    constexpr double Frame = 1.0 / 120.0;
    const int frames = static_cast<int>(seconds / Frame + 0.5);
    for (int i = 0; i < frames; ++i)
        world.Step(Frame);
}

} // namespace gametest
