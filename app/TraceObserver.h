#pragma once
#include "core/ShotAnswer.h"
#include "engine/core/Ref.h"
#include "engine/sdk/AdAction.h"
#include "engine/sdk/AdKind.h"
#include "game/GameManager.h"
#include <cstdint>
#include <cstdio>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{
struct AudioPlay;
class GameObject;
} // namespace engine
class LevelData;

/// Writes the run as JSON lines ({"frame": N, "t": seconds, "ev": KIND, ...}) by listening to the
/// game's public events and to the device and SDK layers; game classes carry no tracing code.
class TraceObserver
{
public:
    /// "-" writes to stdout. Throws std::runtime_error if the file cannot be opened.
    explicit TraceObserver(const std::string& path);
    ~TraceObserver();
    TraceObserver(const TraceObserver&) = delete;
    TraceObserver& operator=(const TraceObserver&) = delete;

    /// Listens to the scene's managers; call once the scene is loaded, before the first frame.
    void AttachToScene();
    /// Once per frame: notices windows opening and closing, and writes the poses when due.
    void AfterFrame();
    /// Adds a `pose` line every `PoseInterval` seconds of game time: the footballer's position
    /// and heading (yaw, degrees) and the ball's position, as drawn, and `state`: a digest of
    /// every object's local pose and switch, bit for bit, folded in after every frame so far.
    /// Two runs whose state digests are equal played the same to the last bit of every bone.
    void EnablePoses() { m_Poses = true; }
    static constexpr double PoseInterval = 0.25;

    void Write(std::string_view kind, nlohmann::json fields = nlohmann::json::object());
    void Flush();

private:
    struct WatchedWindow
    {
        std::string Name;
        engine::Ref<engine::GameObject> Object;
        bool Open = false;
    };

    void OnLog(std::string_view text);
    void OnPref(std::string_view key, std::string_view value);
    void OnSound(const engine::AudioPlay& play);
    void OnStage(GameManager::GameStage stage);
    void OnLevelStarted(const LevelData& level);
    void OnLevelCompleted(const LevelData& level);
    void OnCoins(int value);
    void OnGoalResult(bool win);
    void OnKick(glm::vec3 impulse);
    void OnShotAnswer(ShotAnswer answer, glm::vec3 where);
    void OnAd(engine::AdKind kind, engine::AdAction action);
    void OnAnalytics(std::string_view name);
    void OnAdFullScreen(bool showing);
    void Watch(std::string name, engine::GameObject* object);
    void WatchServiceWindows();
    void WritePose();
    void FoldState();

    std::FILE* m_File = nullptr;
    bool m_OwnsFile = false;
    bool m_Attached = false;
    bool m_ServicesWatched = false;
    bool m_Unflushed = false;
    std::vector<WatchedWindow> m_Windows;
    /// The full-screen ad counts as the window "ad": open from its show to its close.
    bool m_AdShowing = false;
    bool m_AdWindowOpen = false;
    bool m_Poses = false;
    double m_NextPose = 0.0;
    std::uint64_t m_State = 14695981039346656037ull;
    std::vector<const engine::Transform*> m_Walk;
};
