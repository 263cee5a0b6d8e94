/*
 * Counts level ends from stage changes and raises the reached flag only at a later level start:
 * with a limit of 2, the start after the second end sets it.
 */
#include "LevelLimit.h"
#include "game/LevelManager.h"

LevelLimit::~LevelLimit()
{
    if (!m_Attached) return;
    // Either manager may already be gone by now, so each is looked up afresh.
    if (GameManager* game = GameManager::Instance())
        game->OnStageChanged().Remove({this, &LevelLimit::OnStage});
    if (LevelManager* levels = LevelManager::Instance())
        levels->OnLevelStarted().Remove({this, &LevelLimit::OnLevelStarted});
}

void LevelLimit::AttachToScene()
{
    m_Attached = true;
    if (GameManager* game = GameManager::Instance()) game->OnStageChanged().Add({this, &LevelLimit::OnStage});
    if (LevelManager* levels = LevelManager::Instance())
        levels->OnLevelStarted().Add({this, &LevelLimit::OnLevelStarted});
}

void LevelLimit::OnStage(GameManager::GameStage stage)
{
    // A second result during the wait replaces the first; it is still one level end.
    if (stage == GameManager::GameStage::Waiting && !m_InWaiting) ++m_Ends;
    // Updated after the test above, which needs the previous stage's value to count only the entry
    // into Waiting.
    m_InWaiting = stage == GameManager::GameStage::Waiting;
}

void LevelLimit::OnLevelStarted(const LevelData&)
{
    if (m_Ends >= m_Levels) m_Reached = true;
}
