#pragma once
#include "ClumsyStroke.h"
#include "ShotView.h"
#include "engine/core/Ref.h"
#include "game/GameManager.h"

#include <glm/glm.hpp>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{
class Camera;
class ScriptedInputSource;
} // namespace engine
class LevelData;
class NpcCharacter;

/// `--bot MODE`: plays the game through the pointer only, as a person would — it looks at the
/// scene (where the footballer, the defenders, the keeper and the goal are, what the camera shows)
/// and answers with synthesised presses, drags and strokes. It keeps a record of how each level
/// ended, so a run can say whether every level ended the way the mode means it to.
class Autoplayer
{
public:
    enum class Mode
    {
        Win,        ///< dodge the defenders, reach the zone, shoot into the goal away from the keeper
        LoseTackle, ///< run into the first defender
        LoseMiss,   ///< reach the zone and shoot wide
        Random,     ///< random drags and strokes, for soak runs
        /// A beginner's shot, measured: the run with the defenders stood down, then one of a seeded
        /// set of hurried strokes; every level gets the same strokes, a number of attempts each.
        Clumsy,
    };

    /// How a level ended.
    enum class End
    {
        Won,
        Fell,     ///< brought down by a defender
        Missed,   ///< no goal in time after the kick
        Saved,    ///< no goal: the keeper caught the ball
        TimedOut, ///< no end at all within the time limit: the bot is stuck
    };

    struct Outcome
    {
        int Level = 0;
        End Ending = End::TimedOut;
        /// Game seconds from the level's spawn to its result.
        double Seconds = 0.0;
        /// Game seconds from the kick to the result; negative when there was no kick.
        double AfterKick = -1.0;
        /// False when the level cannot end the way the mode plays for (a tackle on a level
        /// without a defender): however it ended, it is no failure.
        bool Applicable = true;
    };

    /// Game seconds a level may take before the bot gives up on it.
    static constexpr double LevelTimeLimit = 90.0;
    /// Seconds a run may go on dribbling without reaching the kicking zone or a loss: past this
    /// the level is a dead end, whatever the bot did.
    static constexpr double RunTimeLimit = 40.0;

    static std::optional<Mode> ParseMode(std::string_view name);

    Autoplayer(Mode mode, std::uint64_t seed);
    ~Autoplayer();
    Autoplayer(const Autoplayer&) = delete;
    Autoplayer& operator=(const Autoplayer&) = delete;

    /// Clumsy mode: how many levels to measure (0: the whole catalogue, from the saved level on)
    /// and how many shots at each. Set before `AttachToScene`.
    void SetShotPlan(int levels, int attempts);
    static constexpr int DefaultAttempts = 30;

    /// Takes over the pointer (a scripted source replaces any other) and listens to the scene.
    /// With `keepTimeline` the whole pointer timeline stays in memory for --record-input;
    /// otherwise what has been played is let go, so a long run does not grow.
    void AttachToScene(bool keepTimeline = false);
    /// Once per frame, after it: looks at the scene and queues the next input.
    void AfterFrame();

    const std::vector<Outcome>& Outcomes() const { return m_Outcomes; }
    /// The level in play has run past a time limit (the run should stop).
    bool Stuck() const { return m_Stuck; }
    /// Why the bot gave up ("the bot gave up: ..."); empty unless Stuck.
    const std::string& StuckLine() const { return m_StuckLine; }
    /// Clumsy mode: every planned shot has been taken (the run should stop).
    bool Done() const { return m_Done; }
    /// Whether an ending is what this mode plays for (any ending counts for Random and Clumsy).
    bool Intended(End ending) const;
    /// True when every finished level ended as intended (or could not) and none timed out.
    bool AllIntended() const;
    /// One line for a finished level: "level 3: won in 11.42 s".
    std::string Summary(const Outcome& outcome) const;
    /// What the run printed at its end: a line per finished level, or in clumsy mode a line per
    /// measured level ("level 3: 26 of 30 shots scored (87 %), 3 saved, 1 missed").
    std::vector<std::string> SummaryLines() const;

    /// Clumsy mode: the shots taken at one level and how they ended.
    struct ShotTally
    {
        int Level = 0;
        int Shots = 0;
        int Goals = 0;
        int Saves = 0;
        int Misses = 0;
        /// Shots during which the ball or the keeper was hidden behind the footballer on some frame.
        int Hidden = 0;
    };
    const std::vector<ShotTally>& Tallies() const { return m_Tallies; }

private:
    void OnLevelStarted(const LevelData& level);
    void OnStage(GameManager::GameStage stage);
    void OnGoalResult(bool win);
    void OnKick(glm::vec3 impulse);

    /// Answers a service window in the way (consent, rating, a full-screen ad); true while one is up.
    bool AnswerServices(double now);
    /// Taps the middle of a UI object found by its path; false when there is none.
    bool TapObject(double now, const char* path);
    void PlayMenu(double now);
    void PlayDribbling(double now);
    void PlayKicking(double now);
    /// Heading (yaw, degrees) the footballer should run at now.
    float DesiredYaw(const glm::vec3& player, float playerYaw);
    float DodgeYaw(const glm::vec3& player);
    /// Notes where each defender is and how it moves.
    void TrackDefenders(double now);
    float TackleYaw(const glm::vec3& player, float playerYaw);
    float RandomYaw(double now);
    void GiveUp(double now, std::string why);
    /// Clumsy mode: the level in play loses its defenders (the run is unhindered).
    void StandDefendersDown();
    /// Clumsy mode: counts the shot just ended and spawns the next attempt (or the next level).
    void NextAttempt(End ending);
    /// Clumsy mode: the stroke of the attempt in play, on screen.
    void PlanClumsyStroke(const engine::Camera& camera, const glm::vec3& ball, const glm::vec3& line);
    /// The ball is held by the keeper.
    bool BallCaught();
    /// Clumsy mode, between the kick and the result: notes whether the camera shows the shot.
    void WatchShot();
    /// Where the ball should cross the goal line (world space), given the goal line's centre.
    glm::vec3 ShotTarget(const glm::vec3& line);
    /// Where on the goal line (x, y) a stroke between two screen points sends the ball.
    glm::vec2 Crossing(const engine::Camera& camera, glm::vec2 from, glm::vec2 to, const glm::vec3& ball,
                       float mass, float lineZ) const;
    /// Chooses the stroke that sends the ball through `target`.
    void PlanStroke(const engine::Camera& camera, const glm::vec3& ball, float mass, const glm::vec3& line,
                    const glm::vec3& target);
    /// Whether to shoot now (the keeper will not reach the chosen side in time).
    bool ReadyToShoot(double now);
    void Press(double now, glm::vec2 pixels);
    void MoveTo(double now, glm::vec2 pixels);
    void Release(double now);
    void Finish(End ending, double now);
    float RandomRange(float min, float max);
    void Defenders(std::vector<NpcCharacter*>& out);
    NpcCharacter* Keeper();
    engine::Camera* ViewCamera() const;

    Mode m_Mode;
    std::uint64_t m_Seed;
    /// The bot's own numbers: drawing from the game's generator would change the game.
    std::mt19937_64 m_Rng;
    engine::ScriptedInputSource* m_Input = nullptr;
    bool m_Attached = false;
    bool m_Stuck = false;
    std::string m_StuckLine;
    std::vector<Outcome> m_Outcomes;
    std::vector<NpcCharacter*> m_Scratch;
    struct Track
    {
        const NpcCharacter* Who = nullptr;
        glm::vec3 Last{0.0f};
        glm::vec3 Velocity{0.0f};
        double Time = 0.0;
        glm::vec3 Forward{0.0f, 0.0f, -1.0f};
        float StartX = 0.0f;
        float MinX = 0.0f;
        float MaxX = 0.0f;
        int Reversals = 0;
    };
    std::vector<Track> m_Tracks;
    /// The heading the planner chose last frame: it sticks to a plan rather than dither.
    float m_LastHeading = 0.0f;
    /// The planner's guess of one defender: where he is, how fast he chases (-1 when he does
    /// not), and whether his patrol has turned back.
    struct Prediction
    {
        glm::vec3 At{0.0f};
        float ChaseSpeed = -1.0f;
        bool TurnedBack = false;
    };
    /// Each defender as seen this frame, and the scratch that one heading's play-out moves on.
    std::vector<Prediction> m_PredictedStart;
    std::vector<Prediction> m_Predicted;

    // The level in play.
    int m_Level = 0;
    bool m_InLevel = false;
    bool m_Applicable = true;
    double m_LevelStart = 0.0;
    double m_StageStart = 0.0;
    GameManager::GameStage m_Stage = GameManager::GameStage::Menu;
    GameManager::GameStage m_PreviousStage = GameManager::GameStage::Menu;
    bool m_EndPending = false;
    bool m_GoalSeen = false;
    bool m_GoalWin = false;
    double m_KickTime = -1.0;
    bool m_Tapped = false;
    double m_MenuTapTime = 0.0;
    double m_LastServiceTap = -1.0;
    /// When a service window was last seen on screen.
    double m_ServicesUpAt = -1e9;
    bool m_Shot = false;
    bool m_StrokeStarted = false;
    double m_StrokeStart = 0.0;
    glm::vec2 m_StrokeFrom{0.0f};
    glm::vec2 m_StrokeTo{0.0f};
    double m_StrokeDuration = 0.25;
    // Clumsy mode: the strokes, the attempt in play and the count so far.
    std::vector<ClumsyStroke> m_Strokes;
    int m_PlanLevels = 0;
    int m_Attempts = DefaultAttempts;
    int m_Attempt = 0;
    int m_MeasuredLevel = 0;
    bool m_Done = false;
    std::vector<ShotTally> m_Tallies;
    ShotView m_View;
    /// The ball or the keeper has been out of sight since the kick of the shot in play.
    bool m_ShotHidden = false;
    /// What the bot has seen of the keeper's sway since the kicking view opened.
    struct KeeperWatch
    {
        bool Seen = false;
        float Start = 0.0f;
        float Min = 0.0f;
        float Max = 0.0f;
        float Last = 0.0f;
        double LastTime = 0.0;
        float Velocity = 0.0f;
        int Reversals = 0;

        void Observe(float x, double now);
        float Range() const { return Max - Min; }
        /// His offset from his start `seconds` from now, if he keeps swaying as seen.
        float Predict(double seconds) const;
    };
    KeeperWatch m_Keeper;
    engine::Ref<NpcCharacter> m_KeeperFound;
    bool m_KeeperSearched = false;
    /// The pointer, screen pixels (origin bottom-left), and whether it is held.
    glm::vec2 m_Pointer{0.0f};
    bool m_Held = false;
    // Random mode: the current drag and when it changes.
    float m_RandomYaw = 0.0f;
    double m_RandomUntil = 0.0;
};
