#include "Autoplayer.h"
#include "characters/CameraController.h"
#include "characters/CharacterLocomotion.h"
#include "characters/CharacterLocomotionHandler.h"
#include "characters/NpcCharacter.h"
#include "characters/PlayerCharacter.h"
#include "core/Events.h"
#include "core/eventbus/EventHandler.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/LevelData.h"
#include "game/LevelManager.h"
#include "game/LevelObject.h"
#include "game/SaveManager.h"
#include "kick/Ball.h"
#include "kick/SoccerGoal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
using Stage = GameManager::GameStage;

/// How near, in world units, the footballer may come to a defender (nearer in front of one).
constexpr float SafeDistance = 2.4f;
/// How far ahead the bot plays out a heading, in seconds, and the run's speed.
constexpr float PlanHorizon = 2.5f;
constexpr float RunSpeed = 3.0f;
/// How far in front of a defender his slide can reach.
constexpr float TackleReach = 4.0f;
/// How far a patrol is taken to sway before the bot has seen it turn.
constexpr float PatrolGuess = 2.2f;
/// Half the width of the pitch the bot keeps to.
constexpr float PitchHalfWidth = 6.0f;
/// Heading error to turning rate, per second, and the fastest turn it asks for (degrees/s).
constexpr float SteerGain = 6.0f;
constexpr float MaxTurnRate = 220.0f;
/// How long a person takes to take in a new view before acting.
constexpr double ReactionTime = 0.45;
/// From the release of the stroke to the ball's contact: the kick animation's lead-in, with margin.
constexpr double ReleaseToContact = 0.8;
constexpr double StrokeDuration = 0.25;
/// The longest the bot waits for the keeper to be on the wrong foot.
constexpr double MaxAim = 4.0;
/// What a player learns of the kick by playing: its strength along the aim, its lift per unit the
/// stroke rises, the ball's air drag, and the goal's half width inside the posts.
constexpr float KickForce = 15.0f;
constexpr float KickLift = 2.0f;
constexpr float BallDrag = 0.1f;
constexpr float GoalHalfWidth = 3.66f;
constexpr float GoalHeight = 2.44f;
/// The service windows the bot answers, and their buttons.
constexpr const char* AdOverlayPath = "AdOverlay";
constexpr const char* AdClosePath = "AdOverlay/AdBackdrop/AdClose";
constexpr const char* ConsentPath = "Monetization/PopupCanvas/Popup_GDPR";
constexpr const char* ConsentAcceptPath = "Monetization/PopupCanvas/Popup_GDPR/Panel/Accept";
constexpr const char* RatePath = "Monetization/PopupCanvas/Popup_Rate";
constexpr const char* RateClosePath = "Monetization/PopupCanvas/Popup_Rate/Panel/Close";
/// Least time between two taps on service windows (a person waits to see what a tap did).
constexpr double ServiceTapInterval = 0.5;

double Now()
{
    engine::World* world = engine::World::Current();
    // The clock the pointer runs on (real seconds, which go on while the game is paused), at the
    // next frame: what the bot does after seeing this frame takes effect in the next one, and a
    // recording of it replays into the same frames.
    if (!world) return 0.0;
    const engine::Clock& clock = world->GetClock();
    return clock.UnscaledTime + clock.UnscaledDeltaTime;
}

glm::vec2 ToFraction(glm::vec2 pixels)
{
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    return {pixels.x / w, 1.0f - pixels.y / h};
}

glm::vec2 ClampToScreen(glm::vec2 pixels, float margin)
{
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    return {std::clamp(pixels.x, margin * w, (1.0f - margin) * w),
            std::clamp(pixels.y, margin * h, (1.0f - margin) * h)};
}

const char* EndName(Autoplayer::End end)
{
    switch (end)
    {
    case Autoplayer::End::Won:
        return "won";
    case Autoplayer::End::Fell:
        return "lost by a fall";
    case Autoplayer::End::Missed:
        return "lost by a miss";
    case Autoplayer::End::Saved:
        return "lost by a save";
    case Autoplayer::End::TimedOut:
        return "no end";
    }
    return "?";
}
} // namespace

std::optional<Autoplayer::Mode> Autoplayer::ParseMode(std::string_view name)
{
    if (name == "win") return Mode::Win;
    if (name == "lose-tackle") return Mode::LoseTackle;
    if (name == "lose-miss") return Mode::LoseMiss;
    if (name == "random") return Mode::Random;
    if (name == "clumsy") return Mode::Clumsy;
    return std::nullopt;
}

Autoplayer::Autoplayer(Mode mode, std::uint64_t seed) : m_Mode(mode), m_Seed(seed), m_Rng(seed) {}

Autoplayer::~Autoplayer()
{
    if (!m_Attached) return;
    if (GameManager* game = GameManager::Instance())
        game->OnStageChanged().Remove({this, &Autoplayer::OnStage});
    if (LevelManager* levels = LevelManager::Instance())
        levels->OnLevelStarted().Remove({this, &Autoplayer::OnLevelStarted});
    eventbus::EventHandler::Unsubscribe(Events::OnGoalResult, this, &Autoplayer::OnGoalResult);
    eventbus::EventHandler::Unsubscribe(Events::OnKick, this, &Autoplayer::OnKick);
}

void Autoplayer::SetShotPlan(int levels, int attempts)
{
    m_PlanLevels = std::max(levels, 0);
    m_Attempts = std::max(attempts, 1);
}

void Autoplayer::AttachToScene(bool keepTimeline)
{
    if (m_Attached) return;
    m_Attached = true;
    auto source = std::make_unique<engine::ScriptedInputSource>();
    source->SetKeepPlayed(keepTimeline);
    m_Input = source.get();
    engine::Input::SetSource(std::move(source));
    if (GameManager* game = GameManager::Instance())
    {
        game->OnStageChanged().Add({this, &Autoplayer::OnStage});
        m_Stage = game->Stage();
    }
    if (LevelManager* levels = LevelManager::Instance())
    {
        levels->OnLevelStarted().Add({this, &Autoplayer::OnLevelStarted});
        if (m_Mode == Mode::Clumsy)
        {
            m_Strokes = ClumsyStroke::Set(m_Seed, m_Attempts);
            const LevelData* first = levels->CurrentLevel();
            m_MeasuredLevel = first ? first->Index() : SaveManager::StartLevel;
            if (m_PlanLevels == 0)
            {
                // The whole catalogue, in the order it is played, from the saved level round.
                m_PlanLevels = 1;
                for (int level = levels->LevelAfter(m_MeasuredLevel);
                     level != m_MeasuredLevel && m_PlanLevels < 10000; level = levels->LevelAfter(level))
                    ++m_PlanLevels;
            }
            m_Tallies.push_back({m_MeasuredLevel, 0, 0, 0, 0, 0});
        }
        // The first level was spawned during start-up, before the bot was there to see it.
        if (const LevelData* level = levels->CurrentLevel()) OnLevelStarted(*level);
    }
    eventbus::EventHandler::Subscribe(Events::OnGoalResult, this, &Autoplayer::OnGoalResult);
    eventbus::EventHandler::Subscribe(Events::OnKick, this, &Autoplayer::OnKick);
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    m_Pointer = {0.5f * w, 0.4f * h};
}

bool Autoplayer::Intended(End ending) const
{
    switch (m_Mode)
    {
    case Mode::Win:
        return ending == End::Won;
    case Mode::LoseTackle:
        return ending == End::Fell;
    case Mode::LoseMiss:
        return ending == End::Missed || ending == End::Saved;
    case Mode::Random:
    case Mode::Clumsy:
        return ending != End::TimedOut;
    }
    return false;
}

bool Autoplayer::AllIntended() const
{
    if (m_Stuck) return false;
    if (m_Mode == Mode::Clumsy) return m_Done;
    return std::all_of(m_Outcomes.begin(), m_Outcomes.end(),
                       [this](const Outcome& o)
                       { return Intended(o.Ending) || (!o.Applicable && o.Ending != End::TimedOut); });
}

std::string Autoplayer::Summary(const Outcome& outcome) const
{
    char line[160];
    const char* verdict = Intended(outcome.Ending) ? ""
                          : !outcome.Applicable && outcome.Ending != End::TimedOut
                              ? " - not applicable (no defender to run into)"
                              : " - not as intended";
    if (outcome.AfterKick >= 0.0)
        std::snprintf(line, sizeof line, "level %d: %s in %.2f s (%.2f s after the kick)%s", outcome.Level,
                      EndName(outcome.Ending), outcome.Seconds, outcome.AfterKick, verdict);
    else
        std::snprintf(line, sizeof line, "level %d: %s in %.2f s%s", outcome.Level, EndName(outcome.Ending),
                      outcome.Seconds, verdict);
    return line;
}

std::vector<std::string> Autoplayer::SummaryLines() const
{
    std::vector<std::string> lines;
    if (m_Mode != Mode::Clumsy)
    {
        for (const Outcome& outcome : m_Outcomes)
            lines.push_back(Summary(outcome));
        return lines;
    }
    for (const ShotTally& tally : m_Tallies)
    {
        if (tally.Shots == 0) continue;
        char line[160];
        std::snprintf(line, sizeof line,
                      "level %d: %d of %d shots scored (%.0f %%), %d saved, %d missed, %d hidden from view",
                      tally.Level, tally.Goals, tally.Shots, 100.0 * tally.Goals / tally.Shots, tally.Saves,
                      tally.Misses, tally.Hidden);
        lines.push_back(line);
    }
    return lines;
}

void Autoplayer::OnLevelStarted(const LevelData& level)
{
    m_Level = level.Index();
    m_InLevel = true;
    m_LevelStart = Now();
    m_StageStart = m_LevelStart;
    m_GoalSeen = false;
    m_GoalWin = false;
    m_KickTime = -1.0;
    m_EndPending = false;
    m_Tapped = false;
    m_Shot = false;
    m_StrokeStarted = false;
    m_Keeper = {};
    m_KeeperSearched = false;
    m_KeeperFound = nullptr;
    m_Tracks.clear();
    m_LastHeading = 0.0f;
    if (m_Mode == Mode::Clumsy) StandDefendersDown();
    // Nobody to run into: the level is played on (and won, to move on), but it proves nothing.
    if (m_Mode == Mode::LoseTackle)
    {
        Defenders(m_Scratch);
        m_Applicable = !m_Scratch.empty();
    }
}

void Autoplayer::OnStage(GameManager::GameStage stage)
{
    m_PreviousStage = m_Stage;
    m_Stage = stage;
    m_StageStart = Now();
    // The result that led here may still be on its way to the other listeners of its raise:
    // judge the ending once the frame is over.
    if (stage == Stage::Waiting && m_InLevel) m_EndPending = true;
}

void Autoplayer::OnGoalResult(bool win)
{
    // The first result after the kick is the one the game acted on; later ones are ignored by it.
    if (m_GoalSeen || m_KickTime < 0.0) return;
    m_GoalSeen = true;
    m_GoalWin = win;
}

void Autoplayer::OnKick(glm::vec3)
{
    m_KickTime = Now();
}

void Autoplayer::Finish(End ending, double now)
{
    m_InLevel = false;
    Outcome outcome;
    outcome.Level = m_Level;
    outcome.Ending = ending;
    outcome.Seconds = now - m_LevelStart;
    outcome.AfterKick = m_KickTime >= 0.0 ? now - m_KickTime : -1.0;
    outcome.Applicable = m_Applicable;
    m_Outcomes.push_back(outcome);
}

void Autoplayer::AfterFrame()
{
    if (!m_Input || m_Stuck) return;
    const double now = Now();
    if (m_EndPending)
    {
        m_EndPending = false;
        if (m_PreviousStage == Stage::Dribbling)
            Finish(End::Fell, m_StageStart);
        else if (m_PreviousStage == Stage::Kicking)
            Finish(m_GoalSeen && m_GoalWin ? End::Won
                   : BallCaught()          ? End::Saved
                                           : End::Missed,
                   m_StageStart);
        if (m_Mode == Mode::Clumsy && !m_Outcomes.empty())
        {
            NextAttempt(m_Outcomes.back().Ending);
            return;
        }
    }
    if (m_Done) return;
    if (m_Mode == Mode::Clumsy && m_Stage == Stage::Kicking && m_KickTime >= 0.0) WatchShot();
    if (m_InLevel && m_Stage == Stage::Dribbling && now - m_StageStart > RunTimeLimit)
    {
        GiveUp(now, "still dribbling " + std::to_string(static_cast<int>(RunTimeLimit)) +
                        " s after the start, neither in the kicking zone nor brought down");
        return;
    }
    if (m_InLevel && now - m_LevelStart > LevelTimeLimit)
    {
        GiveUp(now, "no end within " + std::to_string(static_cast<int>(LevelTimeLimit)) + " s");
        return;
    }
    if (AnswerServices(now)) return;
    switch (m_Stage)
    {
    case Stage::Menu:
        PlayMenu(now);
        break;
    case Stage::Dribbling:
        PlayDribbling(now);
        break;
    case Stage::Kicking:
        PlayKicking(now);
        break;
    case Stage::Waiting:
        if (m_Held) Release(now);
        break;
    }
}

void Autoplayer::WatchShot()
{
    LevelManager* levels = LevelManager::Instance();
    const engine::Camera* camera = ViewCamera();
    if (!levels || !levels->Player() || !levels->Ball() || !camera) return;
    const ShotView::Sight sight = m_View.Look(*camera, levels->Player()->GetGameObject(),
                                              levels->Ball()->GetTransform().Position(), Keeper());
    if (!sight.Ball || !sight.Keeper) m_ShotHidden = true;
}

bool Autoplayer::BallCaught()
{
    LevelManager* levels = LevelManager::Instance();
    const ::Ball* ball = levels ? levels->Ball() : nullptr;
    const NpcCharacter* keeper = Keeper();
    if (!ball || !keeper) return false;
    // A caught ball is carried in the keeper's hand, inside his hierarchy.
    for (const engine::Transform* at = ball->GetTransform().Parent(); at; at = at->Parent())
        if (at == &keeper->GetTransform()) return true;
    return false;
}

void Autoplayer::StandDefendersDown()
{
    // The run is not what is measured: the way to the kicking zone is cleared.
    Defenders(m_Scratch);
    for (NpcCharacter* defender : m_Scratch)
        defender->GetGameObject().SetActive(false);
}

void Autoplayer::NextAttempt(End ending)
{
    ShotTally& tally = m_Tallies.back();
    ++tally.Shots;
    if (ending == End::Won) ++tally.Goals;
    if (ending == End::Saved) ++tally.Saves;
    if (ending == End::Missed || ending == End::Fell) ++tally.Misses;
    if (m_ShotHidden) ++tally.Hidden;
    m_ShotHidden = false;
    LevelManager* levels = LevelManager::Instance();
    GameManager* game = GameManager::Instance();
    if (!levels || !game) return;
    if (++m_Attempt >= m_Attempts)
    {
        m_Attempt = 0;
        if (static_cast<int>(m_Tallies.size()) >= m_PlanLevels)
        {
            m_Done = true;
            return;
        }
        m_MeasuredLevel = levels->LevelAfter(m_MeasuredLevel);
        m_Tallies.push_back({m_MeasuredLevel, 0, 0, 0, 0, 0});
    }
    // The next shot at once, at the level being measured: the result windows and the ads between
    // levels are not what is measured either.
    game->StopAllCoroutines();
    SaveManager::SetSavedLevel(m_MeasuredLevel);
    levels->SpawnCurrentLevel();
    game->SetStage(Stage::Menu);
}

void Autoplayer::GiveUp(double now, std::string why)
{
    const int level = m_Level;
    Finish(End::TimedOut, now);
    m_Stuck = true;
    m_StuckLine = "the bot gave up: level " + std::to_string(level) + " " + why;
}

void Autoplayer::Press(double now, glm::vec2 pixels)
{
    m_Pointer = pixels;
    m_Held = true;
    m_Input->Push(engine::TimelineEvent::PointerDown(now, ToFraction(pixels)));
}

void Autoplayer::MoveTo(double now, glm::vec2 pixels)
{
    m_Pointer = pixels;
    m_Input->Push(engine::TimelineEvent::PointerMove(now, ToFraction(pixels)));
}

void Autoplayer::Release(double now)
{
    m_Held = false;
    m_Input->Push(engine::TimelineEvent::PointerUp(now));
}

float Autoplayer::RandomRange(float min, float max)
{
    // 24 random bits to a float in [0, 1): the same numbers on every platform.
    const float unit = static_cast<float>(m_Rng() >> 40) / static_cast<float>(1u << 24);
    return min + (max - min) * unit;
}

bool Autoplayer::TapObject(double now, const char* path)
{
    engine::World* world = engine::World::Current();
    engine::GameObject* object = world ? world->Find(path) : nullptr;
    const engine::RectTransform* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return false;
    if (now - m_LastServiceTap < ServiceTapInterval) return true;
    m_LastServiceTap = now;
    if (m_Held) Release(now);
    Press(now + 0.01, rect->ScreenRect().Center());
    Release(now + 0.06);
    return true;
}

bool Autoplayer::AnswerServices(double now)
{
    engine::World* world = engine::World::Current();
    if (!world) return false;
    // A full-screen ad: wait for its close control, then close it.
    if (world->Find(AdOverlayPath))
    {
        TapObject(now, AdClosePath);
        m_ServicesUpAt = now;
        return true;
    }
    // The consent question: yes. The rating window: not now.
    if (world->Find(ConsentPath) || world->Find(RatePath))
    {
        m_ServicesUpAt = now;
        return TapObject(now, world->Find(ConsentPath) ? ConsentAcceptPath : RateClosePath);
    }
    // A person takes in the screen a window leaves behind before tapping on.
    return now - m_ServicesUpAt < ReactionTime;
}

void Autoplayer::PlayMenu(double now)
{
    if (m_Held) Release(now);
    if (!m_InLevel || now - m_StageStart < ReactionTime) return;
    // A tap that something else took (an ad that opened under the finger) is tried again.
    if (m_Tapped && now - m_MenuTapTime < 2.0) return;
    // A tap on the open pitch in the middle of the screen, clear of the menu's buttons.
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    m_Tapped = true;
    m_MenuTapTime = now;
    Press(now, {0.5f * w, 0.4f * h});
    Release(now + 0.1);
}

engine::Camera* Autoplayer::ViewCamera() const
{
    GameManager* game = GameManager::Instance();
    CameraController* controller = game ? game->CameraController() : nullptr;
    return controller ? controller->Camera() : nullptr;
}

NpcCharacter* Autoplayer::Keeper()
{
    // The keeper is the one on the goal line; he belongs to the level, so he is looked for once.
    if (m_KeeperSearched) return m_KeeperFound.Get();
    LevelManager* levels = LevelManager::Instance();
    LevelObject* level = levels ? levels->CurrentLevelObject() : nullptr;
    if (!level || !level->Goal()) return nullptr;
    m_KeeperSearched = true;
    const glm::vec3 goal = level->Goal()->GetTransform().Position();
    m_Scratch.clear();
    level->GetGameObject().GetComponentsInChildren<NpcCharacter>(m_Scratch);
    float best = 4.0f;
    for (NpcCharacter* npc : m_Scratch)
    {
        const float away = std::abs(npc->GetTransform().Position().z - goal.z);
        if (away < best)
        {
            best = away;
            m_KeeperFound = npc;
        }
    }
    return m_KeeperFound.Get();
}

void Autoplayer::Defenders(std::vector<NpcCharacter*>& out)
{
    NpcCharacter* keeper = Keeper();
    out.clear();
    LevelManager* levels = LevelManager::Instance();
    LevelObject* level = levels ? levels->CurrentLevelObject() : nullptr;
    if (!level) return;
    level->GetGameObject().GetComponentsInChildren<NpcCharacter>(out);
    std::erase(out, keeper);
}

void Autoplayer::TrackDefenders(double now)
{
    Defenders(m_Scratch);
    for (const NpcCharacter* defender : m_Scratch)
    {
        const glm::vec3 at = defender->GetTransform().Position();
        auto track =
            std::find_if(m_Tracks.begin(), m_Tracks.end(), [&](const Track& t) { return t.Who == defender; });
        if (track == m_Tracks.end())
        {
            Track fresh;
            fresh.Who = defender;
            fresh.Last = at;
            fresh.Time = now;
            fresh.StartX = fresh.MinX = fresh.MaxX = at.x;
            m_Tracks.push_back(fresh);
            continue;
        }
        track->Forward = defender->GetTransform().Forward();
        // Bodies move on physics steps, not on every frame: measure between moves.
        const glm::vec3 moved = at - track->Last;
        if (glm::dot(moved, moved) < 1e-10f)
        {
            if (now - track->Time > 0.1) track->Velocity = glm::vec3(0.0f);
            continue;
        }
        const double dt = now - track->Time;
        const glm::vec3 velocity = moved / static_cast<float>(std::max(dt, 1e-3));
        if (track->Velocity.x != 0.0f && velocity.x != 0.0f &&
            (velocity.x > 0.0f) != (track->Velocity.x > 0.0f))
            ++track->Reversals;
        track->Velocity = velocity;
        track->Last = at;
        track->Time = now;
        track->MinX = std::min(track->MinX, at.x);
        track->MaxX = std::max(track->MaxX, at.x);
    }
}

float Autoplayer::DodgeYaw(const glm::vec3& player)
{
    LevelManager* levels = LevelManager::Instance();
    LevelObject* level = levels ? levels->CurrentLevelObject() : nullptr;
    glm::vec3 aim = player + glm::vec3(0.0f, 0.0f, 5.0f);
    if (level)
    {
        // Towards the kicking zone when the way is clear.
        if (engine::Transform* zone = level->GetTransform().Find("KickingZone"))
            aim = zone->Position();
        else if (level->Goal())
            aim = level->Goal()->GetTransform().Position();
    }
    const float towardsAim = engine::math::Yaw(aim - player);
    // Try headings and play each forward for a moment against where the defenders are going: keep
    // the one that stays clear of them and leads best to the zone.
    // One that runs at him keeps running at him; the others keep going as they go.
    m_PredictedStart.clear();
    for (const Track& track : m_Tracks)
    {
        const glm::vec3 toPlayer = player - track.Last;
        const float speed = glm::length(glm::vec2(track.Velocity.x, track.Velocity.z));
        const bool chasing =
            speed > 1.0f && glm::dot(glm::normalize(glm::vec2(toPlayer.x, toPlayer.z)),
                                     glm::vec2(track.Velocity.x, track.Velocity.z) / speed) > 0.7f;
        m_PredictedStart.push_back({track.Last, chasing ? speed : -1.0f, false});
    }
    float best = towardsAim;
    float bestScore = -1e9f;
    for (float heading = -70.0f; heading <= 70.0f; heading += 5.0f)
    {
        const glm::vec3 direction{std::sin(glm::radians(heading)), 0.0f, std::cos(glm::radians(heading))};
        float closest = 1e9f;
        float offPitch = 0.0f;
        m_Predicted = m_PredictedStart;
        constexpr float Step = 0.1f;
        for (float t = Step; t <= PlanHorizon; t += Step)
        {
            const glm::vec3 me = player + direction * (RunSpeed * t);
            offPitch = std::max(offPitch, std::abs(me.x) - PitchHalfWidth);
            for (std::size_t i = 0; i < m_Tracks.size(); ++i)
            {
                const Track& track = m_Tracks[i];
                // He looks ahead: one already behind him can only chase, and is no faster.
                if (track.Last.z < player.z - 0.5f) continue;
                Prediction& prediction = m_Predicted[i];
                glm::vec3& them = prediction.At;
                if (prediction.ChaseSpeed > 0.0f)
                {
                    glm::vec3 towards = me - them;
                    towards.y = 0.0f;
                    const float gap = glm::length(towards);
                    if (gap > 1e-4f) them += towards / gap * std::min(prediction.ChaseSpeed * Step, gap);
                }
                else
                {
                    them += track.Velocity * Step;
                    // A patrol turns back: at the ends seen so far, or about two steps out before then.
                    const float low = track.Reversals > 0 ? track.MinX : track.StartX - PatrolGuess;
                    const float high = track.Reversals > 0 ? track.MaxX : track.StartX + PatrolGuess;
                    if (them.x < low || them.x > high)
                    {
                        them.x = std::clamp(them.x, low, high);
                        prediction.TurnedBack = true;
                    }
                    if (prediction.TurnedBack) them.x -= 2.0f * track.Velocity.x * Step;
                }
                glm::vec3 apart = me - them;
                apart.y = 0.0f;
                // A few metres in front of a defender his tackle reaches anyone he is level with:
                // there only the gap to the side counts.
                const float ahead = glm::dot(apart, track.Forward);
                const glm::vec3 side = apart - track.Forward * ahead;
                const float reach = ahead > 0.0f && ahead < TackleReach ? 0.0f : ahead;
                closest = std::min(closest, std::sqrt(glm::dot(side, side) + reach * reach));
            }
        }
        float score = -std::abs(engine::math::DeltaAngle(heading, towardsAim)) / 90.0f;
        score -= 0.8f * std::abs(engine::math::DeltaAngle(heading, m_LastHeading)) / 90.0f;
        if (closest < SafeDistance) score -= (SafeDistance - closest) * 8.0f;
        score -= std::max(offPitch, 0.0f) * 2.0f;
        if (score > bestScore)
        {
            bestScore = score;
            best = heading;
        }
    }
    m_LastHeading = best;
    return best;
}

float Autoplayer::TackleYaw(const glm::vec3& player, float playerYaw)
{
    Defenders(m_Scratch);
    const NpcCharacter* nearest = nullptr;
    float nearestAhead = 1e9f;
    for (const NpcCharacter* defender : m_Scratch)
    {
        const float ahead = defender->GetTransform().Position().z - player.z;
        if (ahead > -0.5f && ahead < nearestAhead)
        {
            nearest = defender;
            nearestAhead = ahead;
        }
    }
    if (!nearest) return playerYaw;
    return engine::math::Yaw(nearest->GetTransform().Position() - player);
}

float Autoplayer::RandomYaw(double now)
{
    // Whatever a careless thumb does: hard turns either way, held for a while, even back towards
    // his own goal and into the stands; the game has to cope.
    if (now >= m_RandomUntil)
    {
        m_RandomYaw = RandomRange(-150.0f, 150.0f);
        m_RandomUntil = now + RandomRange(0.2f, 2.5f);
    }
    return m_RandomYaw;
}

float Autoplayer::DesiredYaw(const glm::vec3& player, float playerYaw)
{
    float yaw = playerYaw;
    switch (m_Mode)
    {
    case Mode::Win:
    case Mode::LoseMiss:
        yaw = DodgeYaw(player);
        break;
    case Mode::LoseTackle:
        yaw = TackleYaw(player, playerYaw);
        break;
    case Mode::Random:
        return RandomYaw(Now());
    case Mode::Clumsy:
        yaw = m_Strokes.empty() ? 0.0f : m_Strokes[static_cast<std::size_t>(m_Attempt)].Drift;
        break;
    }
    // Never turn back towards his own half: the run goes forward.
    return std::clamp(engine::math::DeltaAngle(0.0f, yaw), -70.0f, 70.0f);
}

void Autoplayer::PlayDribbling(double now)
{
    LevelManager* levels = LevelManager::Instance();
    PlayerCharacter* player = levels ? levels->Player() : nullptr;
    if (!player) return;
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    if (!m_Held)
    {
        Press(now, {0.5f * w, 0.35f * h});
        return;
    }
    TrackDefenders(now);
    const engine::Transform& body = player->GetTransform();
    const glm::vec3 position = body.Position();
    const float yaw = engine::math::Yaw(body.Forward());
    const float desired = DesiredYaw(position, yaw);
    const float error = engine::math::DeltaAngle(yaw, desired);
    const float rate = std::clamp(error * SteerGain, -MaxTurnRate, MaxTurnRate);
    // A drag of p pixels turns him by (p x 960 / screen height x 0.1) x his turning speed x the
    // drag's turning time: ask for this frame's share of the turning rate wanted.
    float turningSpeed = 300.0f;
    if (auto* locomotion = player->GetGameObject().GetComponent<CharacterLocomotion>())
        turningSpeed = std::max(locomotion->RotationSpeed(), 1.0f);
    const float frame = std::max(engine::Time::UnscaledDeltaTime(), 1e-4f);
    const float pixelsPerFrame =
        rate * frame / (turningSpeed * CharacterLocomotionHandler::DragTurnTime * 0.1f * (960.0f / h));
    glm::vec2 next = m_Pointer + glm::vec2(pixelsPerFrame, 0.0f);
    if (next.x < 0.08f * w || next.x > 0.92f * w)
    {
        // Out of room: lift the finger and put it down again in the middle, as a person would.
        Release(now);
        MoveTo(now + 0.01, {0.5f * w, m_Pointer.y});
        return;
    }
    MoveTo(now, next);
}

glm::vec3 Autoplayer::ShotTarget(const glm::vec3& line)
{
    const float inside = GoalHalfWidth - 0.75f;
    switch (m_Mode)
    {
    // From the zone the goal fills the view from side to side: a miss has to go over the bar.
    case Mode::LoseMiss:
        return line + glm::vec3(0.0f, 4.5f, 0.0f);
    case Mode::Random:
        return line + glm::vec3(RandomRange(-GoalHalfWidth - 3.0f, GoalHalfWidth + 3.0f),
                                RandomRange(0.2f, 3.5f), 0.0f);
    default:
        break;
    }
    // The keeper dives back across from the side of his start that he stands on at the kick:
    // shoot at the post he leaves behind him.
    const float atKick = m_Keeper.Predict(StrokeDuration + ReleaseToContact);
    const float side = atKick <= 0.0f ? -1.0f : 1.0f;
    return line + glm::vec3(side * inside, 1.3f, 0.0f);
}

bool Autoplayer::ReadyToShoot(double now)
{
    const double waited = now - m_StageStart;
    if (m_Mode == Mode::Clumsy)
        return m_Strokes.empty() || waited >= m_Strokes[static_cast<std::size_t>(m_Attempt)].Delay;
    if (waited < ReactionTime) return false;
    if (m_Mode != Mode::Win || waited > MaxAim || !m_Keeper.Seen) return true;
    // Wait until his sway is known and he will be clearly on one side of his start at the kick.
    if (m_Keeper.Range() < 0.3f) return waited > 1.0;
    return m_Keeper.Reversals >= 2 && std::abs(m_Keeper.Predict(StrokeDuration + ReleaseToContact)) > 0.3f;
}

glm::vec2 Autoplayer::Crossing(const engine::Camera& camera, glm::vec2 from, glm::vec2 to,
                               const glm::vec3& ball, float mass, float lineZ) const
{
    // What the kick will make of a stroke: the stroke's ends on the drawing plane 5 units ahead of
    // the camera, the impulse aimed along the view through the end, lifted by the rise.
    const engine::Transform& view = camera.GetTransform();
    const engine::Plane plane(view.Forward(), view.Position() + view.Forward() * 5.0f);
    auto onPlane = [&](glm::vec2 pixels)
    {
        const engine::Ray ray = camera.ScreenPointToRay({pixels.x, pixels.y, 0.0f});
        float enter = 0.0f;
        plane.Raycast(ray, enter);
        return ray.GetPoint(enter);
    };
    const glm::vec3 first = onPlane(from);
    const glm::vec3 last = onPlane(to);
    const glm::vec3 d = glm::normalize(last - view.Position());
    glm::vec3 velocity = glm::vec3(d.x * KickForce, (last.y - first.y) * KickLift, d.z * KickForce) / mass;
    glm::vec3 position = ball;
    constexpr float Step = 0.005f;
    for (int i = 0; i < 800 && velocity.z > 0.0f; ++i)
    {
        const glm::vec3 next = position + velocity * Step;
        if (next.z >= lineZ)
        {
            const float f = (lineZ - position.z) / (next.z - position.z);
            const glm::vec3 at = position + (next - position) * f;
            return {at.x, at.y};
        }
        position = next;
        velocity.y -= 9.81f * Step;
        velocity *= std::pow(1.0f - BallDrag, Step);
    }
    return {position.x, -10.0f};
}

void Autoplayer::PlanStroke(const engine::Camera& camera, const glm::vec3& ball, float mass,
                            const glm::vec3& line, const glm::vec3& target)
{
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    // A flick from low on the screen, below the ball, up towards the goal.
    const glm::vec3 ballOnScreen = camera.WorldToScreenPoint(ball);
    m_StrokeFrom = ClampToScreen({ballOnScreen.x, 0.12f * h}, 0.02f);
    const glm::vec3 guess = camera.WorldToScreenPoint(target);
    glm::vec2 to = ClampToScreen({guess.x, guess.y}, 0.01f);
    const glm::vec2 want{target.x, target.y};
    // A few Newton steps on the end point: the person adjusting his aim.
    for (int i = 0; i < 8; ++i)
    {
        const glm::vec2 at = Crossing(camera, m_StrokeFrom, to, ball, mass, line.z);
        const glm::vec2 error = want - at;
        if (glm::length(error) < 0.02f) break;
        const float e = 2.0f;
        const glm::vec2 dx =
            (Crossing(camera, m_StrokeFrom, to + glm::vec2(e, 0.0f), ball, mass, line.z) - at) / e;
        const glm::vec2 dy =
            (Crossing(camera, m_StrokeFrom, to + glm::vec2(0.0f, e), ball, mass, line.z) - at) / e;
        const float det = dx.x * dy.y - dy.x * dx.y;
        if (std::abs(det) < 1e-9f) break;
        const glm::vec2 step{(error.x * dy.y - dy.x * error.y) / det,
                             (dx.x * error.y - error.x * dx.y) / det};
        to = ClampToScreen(
            to + glm::vec2(std::clamp(step.x, -0.3f * w, 0.3f * w), std::clamp(step.y, -0.3f * h, 0.3f * h)),
            0.01f);
    }
    m_StrokeTo = to;
}

void Autoplayer::KeeperWatch::Observe(float x, double now)
{
    if (!Seen)
    {
        // He has stood on his spot until the kicking view: that is his start.
        Seen = true;
        Start = x;
        Min = Max = Last = x;
        LastTime = now;
        return;
    }
    const double dt = now - LastTime;
    if (dt <= 0.0) return;
    const float velocity = static_cast<float>((x - Last) / dt);
    if (velocity != 0.0f)
    {
        if (Velocity != 0.0f && (velocity > 0.0f) != (Velocity > 0.0f)) ++Reversals;
        Velocity = velocity;
    }
    Min = std::min(Min, x);
    Max = std::max(Max, x);
    Last = x;
    LastTime = now;
}

float Autoplayer::KeeperWatch::Predict(double seconds) const
{
    if (!Seen) return 0.0f;
    float x = Last;
    float v = Velocity;
    // Once he has turned at both ends, he keeps swaying between them.
    const bool bounded = Reversals >= 2 && Range() > 0.05f;
    constexpr float Step = 0.01f;
    for (double t = 0.0; t < seconds; t += Step)
    {
        x += v * Step;
        if (bounded && (x > Max || x < Min))
        {
            x = std::clamp(x, Min, Max);
            v = -v;
        }
    }
    return x - Start;
}

void Autoplayer::PlayKicking(double now)
{
    // A finger still down from the run is not the stroke: lift it first.
    if (m_Held && !m_StrokeStarted)
    {
        Release(now);
        return;
    }
    if (NpcCharacter* keeper = Keeper()) m_Keeper.Observe(keeper->GetTransform().Position().x, now);
    if (m_Shot) return;
    engine::Camera* camera = ViewCamera();
    LevelManager* levels = LevelManager::Instance();
    LevelObject* level = levels ? levels->CurrentLevelObject() : nullptr;
    if (!camera || !level || !level->Goal() || !levels->Ball()) return;
    if (!m_StrokeStarted)
    {
        const bool ready = m_Mode == Mode::Random
                               ? now - m_StageStart > ReactionTime + RandomRange(0.0f, 0.02f)
                               : ReadyToShoot(now);
        if (!ready) return;
        m_StrokeDuration = StrokeDuration;
        ::Ball* ball = levels->Ball();
        // The goal line: the goal's own origin, in front of its trigger volume.
        const engine::Transform& trigger = level->Goal()->GetTransform();
        const glm::vec3 line = trigger.Parent() ? trigger.Parent()->Position() : trigger.Position();
        float mass = 1.0f;
        if (auto* body = ball->GetGameObject().GetComponent<engine::Rigidbody>())
            mass = std::max(body->Mass(), 0.01f);
        if (m_Mode == Mode::Clumsy)
            PlanClumsyStroke(*camera, ball->GetTransform().Position(), line);
        else
            PlanStroke(*camera, ball->GetTransform().Position(), mass, line, ShotTarget(line));
        m_StrokeStarted = true;
        m_StrokeStart = now;
        Press(now, m_StrokeFrom);
        return;
    }
    const double t = std::min((now - m_StrokeStart) / m_StrokeDuration, 1.0);
    MoveTo(now, m_StrokeFrom + (m_StrokeTo - m_StrokeFrom) * static_cast<float>(t));
    if (t >= 1.0)
    {
        Release(now + 0.02);
        m_Shot = true;
    }
}

void Autoplayer::PlanClumsyStroke(const engine::Camera& camera, const glm::vec3& ball, const glm::vec3& line)
{
    const ClumsyStroke& stroke = m_Strokes[static_cast<std::size_t>(m_Attempt)];
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    // What he means to hit, as he sees it, then where his thumb really stops.
    glm::vec3 meant = line + glm::vec3(0.0f, 1.0f, 0.0f);
    if (stroke.Target == ClumsyStroke::Aim::Spot)
        meant = line + glm::vec3(stroke.Across * GoalHalfWidth, stroke.Up * GoalHeight, 0.0f);
    else if (stroke.Target == ClumsyStroke::Aim::Keeper)
        if (const NpcCharacter* keeper = Keeper())
            meant = keeper->GetTransform().Position() + glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 seen = camera.WorldToScreenPoint(meant);
    m_StrokeTo = ClampToScreen({seen.x + stroke.MissX * w, seen.y + stroke.MissY * h}, 0.01f);
    const glm::vec3 ballOnScreen = camera.WorldToScreenPoint(ball);
    if (stroke.Downward)
        m_StrokeFrom = ClampToScreen(
            {m_StrokeTo.x + stroke.StartSide * w, m_StrokeTo.y + (0.05f + 0.3f * stroke.StartHeight) * h},
            0.01f);
    else
        m_StrokeFrom = ClampToScreen({ballOnScreen.x + stroke.StartSide * w, stroke.StartHeight * h}, 0.02f);
    m_StrokeDuration = stroke.Duration;
}
