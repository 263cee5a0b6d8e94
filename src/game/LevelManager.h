#pragma once
#include "core/Singleton.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include <map>
#include <string>
#include <vector>

namespace engine
{
class AssetDatabase;
}

class LevelData;
class LevelObject;
class PlayerCharacter;
class Ball;

/// Owns the level catalogue and the level being played. Everything it spawns (the level, the
/// player, the ball) is a child of its own object, so clearing a level destroys its children.
class LevelManager : public Singleton<LevelManager>
{
public:
    /// The asset folder of the catalogue.
    static constexpr const char* LevelsFolder = "Levels";
    /// Height of the ball's centre as it waits at the spawn: the ball's radius, so it sits on the
    /// ground rather than in it.
    static constexpr float BallRestHeight = 0.11f;

    /// Clears the level, looks the saved level up again, spawns it and raises `OnLevelStarted`.
    void SpawnCurrentLevel();
    /// Records the pass (saved level + 1, back to 1 after the last), then spawns the next level.
    void CompleteLevel();
    /// Saves the advance past the level being played (the next level, or 1 after the last)
    /// without spawning anything yet, once per level: the win window saves it together with its
    /// first coin, so that no kill can keep the coins and replay the level. `CompleteLevel` then
    /// moves on without advancing a second time. Does nothing before the catalogue is loaded.
    void SavePass();
    /// Credits `coins` earned by passing the level being played, together with the saved advance
    /// (`SavePass`) in one transaction: a kill from the first coin on resumes at the next level
    /// with the coins credited so far, and never replays the level to pay for it again.
    void PayForPass(int coins);
    /// Spawns the same level again; progress is unchanged.
    void RestartLevel();
    /// Destroys every child of this object at the end of the frame and silences the shared audio.
    void ClearLevel();
    /// Replaces the player and the ball with fresh ones at the start spot (they put on the
    /// selected skins when they start); the level itself stays.
    void RefreshSkins();

    /// The number of the level that follows `level` when it is passed: the next number, or level 1
    /// after the last one (or where the catalogue has a gap); loads the catalogue first if needed.
    int LevelAfter(int level);
    /// The level being played; loads the catalogue first if needed.
    const LevelData* CurrentLevel();
    PlayerCharacter* Player() const { return m_Player.Get(); }
    ::Ball* Ball() const { return m_Ball.Get(); }
    LevelObject* CurrentLevelObject() const { return m_CurrentLevelObject.Get(); }
    /// Whether the catalogue has been loaded.
    bool IsInitialized() const { return m_IsInitialized; }

    /// The catalogue of `assets` by level number; faults (no level 1, a number used twice) are
    /// appended, naming the files. The same rule refuses such content at start-up and in tools/validate.
    static std::map<int, const LevelData*> ReadCatalogue(engine::AssetDatabase& assets,
                                                         std::vector<std::string>& faults);

    engine::Event<const LevelData&>& OnLevelStarted() { return m_OnLevelStarted; }
    /// Raised with the level just passed.
    engine::Event<const LevelData&>& OnLevelCompleted() { return m_OnLevelCompleted; }

private:
    /// Loads the catalogue once, then points `currentLevel` at the saved level (level 1 when the
    /// saved number has none). A folder without level 1, or with one number twice, is refused
    /// with a ContentError naming the files.
    void Initialize();
    void LoadLevels();
    bool TryUpdateLevel();
    void StartLevel();
    void OnLevelPassed();

    const LevelData* currentLevel = nullptr;
    engine::Ref<PlayerCharacter> m_Player;
    engine::Ref<::Ball> m_Ball;
    engine::Ref<LevelObject> m_CurrentLevelObject;
    engine::Event<const LevelData&> m_OnLevelStarted;
    engine::Event<const LevelData&> m_OnLevelCompleted;
    bool m_IsInitialized = false;
    /// The advance past the current level is already saved (`SavePass`).
    bool m_PassSaved = false;
    std::map<int, const LevelData*> Levels;
};
