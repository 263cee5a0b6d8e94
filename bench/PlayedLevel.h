#pragma once
#include "Autoplayer.h"
#include "ShippedGame.h"
#include "game/GameManager.h"
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class LevelData;

namespace bench
{

/// The shipped game on one level, played round after round by the win bot through the pointer,
/// as a person plays it: the menu, the run steering round the defenders, the kick, the ball's
/// flight, the result, the win window with its coins flying, and the level spawned again for the
/// next round. Each round starts from the same seed, so the rounds play alike frame for frame.
///
/// A frame here is Application::Frame, which is what a headless run does per frame; the bot
/// looks at the frame after it, outside what is timed and counted, as the harness's after-frame
/// listeners do.
class PlayedLevel
{
public:
    struct Options
    {
        /// Names the data folder (and the content copy, when defenders are added).
        std::string Name;
        /// The level played; 0 picks the busiest shipped level.
        int Level = 0;
        /// Patrolling defenders added to the level's template, behind the start.
        int AddedDefenders = 0;
    };

    /// What one frame cost and where in the round it was.
    struct Frame
    {
        double Seconds = 0.0;
        std::size_t Allocations = 0;
        GameManager::GameStage Stage = GameManager::GameStage::Menu;
        /// Frames since the stage began (0: the frame that entered it).
        int StageFrame = 0;
        /// Part of spawning the level: the frame that spawns it, the next one (the start hooks
        /// of what was spawned) and on to the first fixed step after those (the physics world
        /// builds the new bodies). Loading, not play.
        bool Loading = false;
        /// The frame wrote saved data (a coin credited, the level passed): it waits on the disk.
        bool Saved = false;
    };

    explicit PlayedLevel(const Options& options);
    ~PlayedLevel();
    PlayedLevel(const PlayedLevel&) = delete;
    PlayedLevel& operator=(const PlayedLevel&) = delete;

    /// The level whose template nests the most defenders and keepers.
    static int Busiest();

    /// Empty when the round can be played; otherwise what went wrong (no run started, the bot
    /// gave up).
    const std::string& Fault() const { return m_Fault; }
    int Level() const { return m_Level; }
    int Opponents() const;

    /// Plays one frame, then lets the bot see it.
    Frame Play();
    /// Plays on until `rounds` more rounds have ended with the level spawned again.
    void PlayRounds(int rounds);
    /// Plays on until `frames` frames into `stage` (false if the round ended first or a fault came).
    bool PlayInto(GameManager::GameStage stage, int frames);
    ShippedGame& Game() { return *m_Game; }
    /// Rounds ended so far, and how many of them the bot won.
    int Rounds() const { return m_Rounds; }
    int Wins() const { return m_Wins; }

private:
    void OnLevelStarted(const LevelData& level);
    void OnSaved(std::string_view key, std::string_view value);
    /// Sets the saved level so that the game's own respawn after the result brings this level
    /// back, and starts the next round from the same random state.
    void AfterResult();
    /// Whether the frame about to be played is frame `frame` of stage `stage` (as Frame names them).
    bool IsNext(int stage, int frame) const;

    int m_Level = 0;
    std::filesystem::path m_Content;
    std::unique_ptr<ShippedGame> m_Game;
    std::unique_ptr<Autoplayer> m_Bot;
    std::string m_Fault;
    bool m_SpawnedThisFrame = false;
    bool m_SavedThisFrame = false;
    bool m_Loading = false;
    bool m_ResultSeen = false;
    GameManager::GameStage m_Stage = GameManager::GameStage::Menu;
    int m_StageFrame = 0;
    int m_Rounds = 0;
    int m_Wins = 0;
    /// Counting instructions under callgrind (see Play).
    bool m_CountInstructions = false;
    long m_CountedFrames = 0;
    long m_Played = 0;
    /// Where the allocation trap is set (see the constructor); -1 for nowhere.
    int m_TrapStage = -1;
    int m_TrapFrame = -1;
    /// The one frame callgrind counts (see the constructor); -1 for every frame of play.
    int m_CountStage = -1;
    int m_CountFrame = -1;
    /// The frame of the waiting stage in which the level was last spawned; -1 before the first.
    int m_SpawnStageFrame = -1;
};

} // namespace bench
