#pragma once
#include "game/GameManager.h"

class LevelData;

/// `--levels N`: counts level ends (every result, win or loss) and asks the run to stop once the
/// N-th end has led to the next spawn, so the trace shows the level that follows.
class LevelLimit
{
public:
    explicit LevelLimit(int levels) : m_Levels(levels) {}
    ~LevelLimit();
    LevelLimit(const LevelLimit&) = delete;
    LevelLimit& operator=(const LevelLimit&) = delete;

    void AttachToScene();
    bool Reached() const { return m_Reached; }
    int Ends() const { return m_Ends; }

private:
    void OnStage(GameManager::GameStage stage);
    void OnLevelStarted(const LevelData& level);

    int m_Levels;
    int m_Ends = 0;
    bool m_Reached = false;
    bool m_Attached = false;
    bool m_InWaiting = false;
};
