#pragma once
#include "core/Singleton.h"
#include "engine/core/Delegate.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include <cstdint>
#include <utility>

namespace engine
{
class AudioSource;
class Template;
} // namespace engine
struct AudioClipSet;
class CameraController;
class SoundData;

/// Carries one level through its stages: waiting for the tap, dribbling, kicking, and the pause
/// after the result, after which the finish window opens and the next (or the same) level follows.
/// Every gameplay component reads `Stage` before it acts.
class GameManager : public Singleton<GameManager>
{
public:
    enum class GameStage : std::int32_t
    {
        Menu = 0,      ///< the level is spawned and waits for a tap
        Dribbling = 1, ///< the footballer runs with the ball and is steered
        Kicking = 2,   ///< he stands in the kicking zone; the shot is drawn
        Waiting = 3,   ///< the result is known; the level ends after a delay
    };

    /// Seconds from the result to the finish window.
    static constexpr float EndLevelDelay = 3.0f;
    static constexpr int TargetFrameRate = 120;

    GameStage Stage() const { return m_Stage; }
    /// Raised on every `SetStage`, after `Stage` holds the new value; listeners run in the order added.
    engine::Event<GameStage>& OnStageChanged() { return m_OnStageChanged; }
    /// Raised on every `SetStage` just before `OnStageChanged`: for the UI, which resets for each stage
    /// what gameplay listeners then show for it (the second hint on `Kicking`), whichever is created first.
    engine::Event<GameStage>& OnStageChangedFirst() { return m_OnStageChangedFirst; }

    const engine::Template* PlayerTemplate() const { return m_PlayerTemplate; }
    const engine::Template* BallTemplate() const { return m_BallTemplate; }
    ::CameraController* CameraController() const { return m_CameraController.Get(); }
    const ::SoundData* SoundData() const { return m_SoundData; }
    /// Plays one of the game's sound sets (`&SoundData::DiveSounds`): from `source` when given, a
    /// sound that belongs to its object, else from the managers' own source at full volume.
    /// Nothing before the game and its sounds are there.
    static void PlaySound(const AudioClipSet& (::SoundData::*set)() const,
                          engine::AudioSource* source = nullptr);

    /// Stores the stage and raises `OnStageChanged`, also when the stage does not change.
    void SetStage(GameStage stage);
    /// The tap in `Menu`: `Dribbling` and the start sounds. The caller checks the stage.
    void StartLevel();
    /// The kicking zone reports the player (every physics step while he stays): switches
    /// `Dribbling` to `Kicking` once, and does nothing in any other stage.
    void OnEnterKickTrigger();
    /// A tackle: the level is lost.
    void OnPlayerFall();
    /// The footballer got off the pitch while dribbling: the level is lost as by a missed shot
    /// (the result goes out on the bus, the lose sounds play). Nothing in any other stage.
    void OnPlayerLeftPitch();
    /// `Waiting`, and the finish window for this result after the delay; a second result within
    /// the delay replaces the first and restarts the delay.
    void OnGoalResult(bool isWin);
    /// Opens the win or the lose window; the stage stays `Waiting`.
    void EndLevel(bool isWin);
    /// The win window closed: progress advances, the next level is spawned, back to `Menu`.
    void NextLevel();
    /// The lose window closed: the same level is spawned again, back to `Menu`.
    void RestartLevel();

    void Awake() override;
    void Start() override;

    static void Reflect(engine::TypeBuilder<GameManager>& type);

private:
    engine::Routine DelayRoutineTimer(engine::Delegate<void()> action, float delay);
    void RequestInterstitial();

    engine::Event<GameStage> m_OnStageChangedFirst;
    engine::Event<GameStage> m_OnStageChanged;
    GameStage m_Stage = GameStage::Menu;
    const engine::Template* m_PlayerTemplate = nullptr;
    const engine::Template* m_BallTemplate = nullptr;
    engine::Ref<::CameraController> m_CameraController;
    const ::SoundData* m_SoundData = nullptr;
};

/// Stage names in authored data and in traces.
template <> struct engine::EnumNames<GameManager::GameStage>
{
    static constexpr std::pair<GameManager::GameStage, const char*> Values[] = {
        {GameManager::GameStage::Menu, "Menu"},
        {GameManager::GameStage::Dribbling, "Dribbling"},
        {GameManager::GameStage::Kicking, "Kicking"},
        {GameManager::GameStage::Waiting, "Waiting"},
    };
    static constexpr std::size_t Count = std::size(Values);
};
