/*
 * Drives a level through its stages: a tap starts dribbling, the kick zone switches to kicking,
 * and a result starts a timer that opens the finish window, from which the next or the same level
 * returns to the menu stage. Each change goes through SetStage, which tells the listeners, while
 * coroutines carry only the delay. Other managers are looked up at each use and skipped when
 * absent.
 */
#include "game/GameManager.h"
#include "audio/AudioManager.h"
#include "audio/SoundData.h"
#include "characters/CameraController.h"
#include "core/Events.h"
#include "core/eventbus/EventHandler.h"
#include "engine/app/Application.h"
#include "engine/assets/Template.h"
#include "game/LevelManager.h"
#include "services/MonetizationEventHandler.h"
#include "services/MonetizationManager.h"
#include "ui/UIManager.h"

static const engine::Registrar<GameManager> Registration("GameManager");

void GameManager::Reflect(engine::TypeBuilder<GameManager>& type)
{
    type.Field("m_PlayerTemplate", &GameManager::m_PlayerTemplate)
        .Field("m_BallTemplate", &GameManager::m_BallTemplate)
        .Field("m_CameraController", &GameManager::m_CameraController)
        .Field("m_SoundData", &GameManager::m_SoundData);
}

// Takes a getter instead of a clip set, so the set is read only once the game, its sounds and the
// audio manager are known to exist.
void GameManager::PlaySound(const AudioClipSet& (::SoundData::*set)() const, engine::AudioSource* source)
{
    const GameManager* game = Instance();
    const ::SoundData* sounds = game ? game->m_SoundData : nullptr;
    AudioManager* audio = AudioManager::Instance();
    if (!sounds || !audio) return;
    if (source)
        audio->PlayAudioClipSet(*source, (sounds->*set)());
    else
        audio->PlayAudioClipSet((sounds->*set)(), 1.0f);
}

void GameManager::Awake()
{
    Singleton::Awake();
    engine::Application::SetTargetFrameRate(TargetFrameRate);
    // Entered without an event: the UI's authored state already is the menu state.
    m_Stage = GameStage::Menu;
}

void GameManager::Start()
{
    if (LevelManager* levels = LevelManager::Instance()) levels->SpawnCurrentLevel();
    MonetizationEventHandler::Execute(MonetizationEventHandler::GameLoadedEvent);
}

// A listener that calls SetStage runs a full nested round; the outer round then resumes with its
// own, older `stage` argument.
void GameManager::SetStage(GameStage stage)
{
    m_Stage = stage;
    m_OnStageChangedFirst.Invoke(stage);
    m_OnStageChanged.Invoke(stage);
}

void GameManager::StartLevel()
{
    // The stage changes before the sound checks, so a missing sound set never blocks play.
    SetStage(GameStage::Dribbling);
    if (!m_SoundData) return;
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayAudioClipSet(m_SoundData->StartSounds(), 1.0f);
}

void GameManager::OnEnterKickTrigger()
{
    if (m_Stage == GameStage::Dribbling) SetStage(GameStage::Kicking);
}

void GameManager::OnPlayerFall()
{
    OnGoalResult(false);
}

// The stage check also absorbs repeated reports, since the first one leads to `Waiting`. Bus
// listeners hear the loss before this object changes stage itself.
void GameManager::OnPlayerLeftPitch()
{
    if (m_Stage != GameStage::Dribbling) return;
    eventbus::EventHandler::Execute(Events::OnGoalResult, false);
    OnGoalResult(false);
    if (!m_SoundData) return;
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayAudioClipSet(m_SoundData->LoseSounds(), 1.0f);
}

void GameManager::OnGoalResult(bool isWin)
{
    // Drops the timer of an earlier result: a loss at 0 s followed by a win at 2 s opens one
    // window, the win, at 5 s.
    StopAllCoroutines();
    SetStage(GameStage::Waiting);
    StartCoroutine(DelayRoutineTimer(
        engine::Delegate<void()>::FromCallable([this, isWin] { EndLevel(isWin); }), EndLevelDelay));
}

void GameManager::EndLevel(bool isWin)
{
    // When called directly, this cancels a pending timer that would open the window a second time.
    StopAllCoroutines();
    if (UIManager* ui = UIManager::Instance()) ui->ShowFinishWindow(isWin);
}

void GameManager::NextLevel()
{
    StopAllCoroutines();
    // The level is replaced before `Menu` is raised, so stage listeners do not run against the
    // finished one.
    if (LevelManager* levels = LevelManager::Instance()) levels->CompleteLevel();
    SetStage(GameStage::Menu);
    RequestInterstitial();
}

void GameManager::RestartLevel()
{
    StopAllCoroutines();
    if (LevelManager* levels = LevelManager::Instance()) levels->RestartLevel();
    SetStage(GameStage::Menu);
    RequestInterstitial();
}

void GameManager::RequestInterstitial()
{
    // The services start a few frames into the run; before that there is no ad to offer.
    if (MonetizationManager* ads = MonetizationManager::Instance()) ads->ShowInterstitial();
}

// Both parameters are taken by value because the coroutine frame must own them across the wait,
// after the caller's temporaries are gone.
engine::Routine GameManager::DelayRoutineTimer(engine::Delegate<void()> action, float delay)
{
    co_await engine::WaitSeconds{delay};
    if (action) action();
}
