#include "Autoplayer.h"
#include "characters/CameraController.h"
#include "characters/CharacterLocomotion.h"
#include "characters/NpcCharacter.h"
#include "characters/PlayerCharacter.h"
#include "core/eventbus/EventHandler.h"
#include "core/Events.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Camera.h"
#include "game/LevelData.h"
#include "game/LevelManager.h"
#include "game/LevelObject.h"
#include "kick/Ball.h"
#include "kick/SoccerGoal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
using Stage = GameManager::GameStage;

/// How far to the side of a defender the footballer passes, in world units: clear of its body
/// and its slide zone.
constexpr float PassClearance = 2.9f;
/// Half the width of the pitch the bot keeps to.
constexpr float PitchHalfWidth = 6.0f;
/// Longest the bot looks ahead for defenders.
constexpr float LookAhead = 11.0f;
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

double Now()
{
    engine::World* world = engine::World::Current();
    return world ? world->GetClock().Time : 0.0;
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
    return {std::clamp(pixels.x, margin * w, (1.0f - margin) * w), std::clamp(pixels.y, margin * h, (1.0f - margin) * h)};
}

const char* EndName(Autoplayer::End end)
{
    switch (end)
    {
    case Autoplayer::End::Won: return "won";
    case Autoplayer::End::Fell: return "lost by a fall";
    case Autoplayer::End::Missed: return "lost by a miss";
    case Autoplayer::End::TimedOut: return "no end";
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
    return std::nullopt;
}

const char* Autoplayer::ModeName(Mode mode)
{
    switch (mode)
    {
    case Mode::Win: return "win";
    case Mode::LoseTackle: return "lose-tackle";
    case Mode::LoseMiss: return "lose-miss";
    case Mode::Random: return "random";
    }
    return "?";
}

Autoplayer::Autoplayer(Mode mode, std::uint64_t seed) : m_Mode(mode), m_Rng(seed) {}

Autoplayer::~Autoplayer()
{
    if (!m_Attached)
        return;
    if (GameManager* game = GameManager::Instance())
        game->OnStageChanged().Remove({this, &Autoplayer::OnStage});
    if (LevelManager* levels = LevelManager::Instance())
        levels->OnLevelStarted().Remove({this, &Autoplayer::OnLevelStarted});
    eventbus::EventHandler::Unsubscribe(Events::OnGoalResult, this, &Autoplayer::OnGoalResult);
    eventbus::EventHandler::Unsubscribe(Events::OnKick, this, &Autoplayer::OnKick);
}

void Autoplayer::AttachToScene()
{
    if (m_Attached)
        return;
    m_Attached = true;
    auto source = std::make_unique<engine::ScriptedInputSource>();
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
        // The first level was spawned during start-up, before the bot was there to see it.
        if (const LevelData* level = levels->CurrentLevel())
            OnLevelStarted(*level);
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
    case Mode::Win: return ending == End::Won;
    case Mode::LoseTackle: return ending == End::Fell;
    case Mode::LoseMiss: return ending == End::Missed;
    case Mode::Random: return ending != End::TimedOut;
    }
    return false;
}

bool Autoplayer::AllIntended() const
{
    if (m_Stuck)
        return false;
    return std::all_of(m_Outcomes.begin(), m_Outcomes.end(), [this](const Outcome& o) { return Intended(o.Ending); });
}

std::string Autoplayer::Summary(const Outcome& outcome) const
{
    char line[160];
    if (outcome.AfterKick >= 0.0)
        std::snprintf(line, sizeof line, "level %d: %s in %.2f s (%.2f s after the kick)%s", outcome.Level,
                      EndName(outcome.Ending), outcome.Seconds, outcome.AfterKick,
                      Intended(outcome.Ending) ? "" : " - not as intended");
    else
        std::snprintf(line, sizeof line, "level %d: %s in %.2f s%s", outcome.Level, EndName(outcome.Ending),
                      outcome.Seconds, Intended(outcome.Ending) ? "" : " - not as intended");
    return line;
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
    m_Tapped = false;
    m_Shot = false;
    m_StrokeStarted = false;
    m_KeeperSeen = false;
}

void Autoplayer::OnStage(GameManager::GameStage stage)
{
    m_PreviousStage = m_Stage;
    m_Stage = stage;
    m_StageStart = Now();
    if (stage != Stage::Waiting || !m_InLevel)
        return;
    if (m_PreviousStage == Stage::Dribbling)
        Finish(End::Fell, m_StageStart);
    else if (m_PreviousStage == Stage::Kicking)
        Finish(m_GoalSeen && m_GoalWin ? End::Won : End::Missed, m_StageStart);
}

void Autoplayer::OnGoalResult(bool win)
{
    if (m_Stage != Stage::Kicking)
        return;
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
    m_Outcomes.push_back(outcome);
}

void Autoplayer::AfterFrame()
{
    if (!m_Input || m_Stuck)
        return;
    const double now = Now();
    if (m_InLevel && now - m_LevelStart > LevelTimeLimit)
    {
        Finish(End::TimedOut, now);
        m_Stuck = true;
        return;
    }
    switch (m_Stage)
    {
    case Stage::Menu: PlayMenu(now); break;
    case Stage::Dribbling: PlayDribbling(now); break;
    case Stage::Kicking: PlayKicking(now); break;
    case Stage::Waiting:
        if (m_Held)
            Release(now);
        break;
    }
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

void Autoplayer::PlayMenu(double now)
{
    if (m_Held)
        Release(now);
    if (m_Tapped || !m_InLevel || now - m_StageStart < ReactionTime)
        return;
    // A tap on the open pitch in the middle of the screen, clear of the menu's buttons.
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    m_Tapped = true;
    Press(now, {0.5f * w, 0.4f * h});
    Release(now + 0.1);
}

engine::Camera* Autoplayer::ViewCamera() const
{
    GameManager* game = GameManager::Instance();
    CameraController* controller = game ? game->CameraController() : nullptr;
    return controller ? controller->Camera() : nullptr;
}

NpcCharacter* Autoplayer::Keeper() const
{
    LevelManager* levels = LevelManager::Instance();
    LevelObject* level = levels ? levels->CurrentLevelObject() : nullptr;
    if (!level || !level->Goal())
        return nullptr;
    const glm::vec3 goal = level->Goal()->GetTransform().Position();
    std::vector<NpcCharacter*> all;
    level->GetGameObject().GetComponentsInChildren<NpcCharacter>(all);
    NpcCharacter* keeper = nullptr;
    float best = 4.0f;
    for (NpcCharacter* npc : all)
    {
        const float away = std::abs(npc->GetTransform().Position().z - goal.z);
        if (away < best)
        {
            best = away;
            keeper = npc;
        }
    }
    return keeper;
}

void Autoplayer::Defenders(std::vector<NpcCharacter*>& out) const
{
    out.clear();
    LevelManager* levels = LevelManager::Instance();
    LevelObject* level = levels ? levels->CurrentLevelObject() : nullptr;
    if (!level)
        return;
    level->GetGameObject().GetComponentsInChildren<NpcCharacter>(out);
    NpcCharacter* keeper = Keeper();
    std::erase(out, keeper);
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
    Defenders(m_Scratch);
    const NpcCharacter* nearest = nullptr;
    float nearestAhead = LookAhead;
    for (const NpcCharacter* defender : m_Scratch)
    {
        const glm::vec3 d = defender->GetTransform().Position();
        const float ahead = d.z - player.z;
        if (ahead < -0.8f || ahead > nearestAhead)
            continue;
        nearest = defender;
        nearestAhead = ahead;
    }
    if (!nearest)
        return engine::math::Yaw(aim - player);
    const glm::vec3 d = nearest->GetTransform().Position();
    // Keep to the side he is on already, unless that side runs off the pitch.
    float side = player.x >= d.x ? 1.0f : -1.0f;
    if (std::abs(d.x + side * PassClearance) > PitchHalfWidth)
        side = -side;
    const float passX = std::clamp(d.x + side * PassClearance, -PitchHalfWidth, PitchHalfWidth);
    const glm::vec3 point{passX, 0.0f, d.z};
    if (std::abs(player.x - passX) < 0.4f && nearestAhead < 1.5f)
        return engine::math::Yaw(glm::vec3(passX, 0.0f, player.z + 3.0f) - player);
    return engine::math::Yaw(point - player);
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
    if (!nearest)
        return playerYaw;
    return engine::math::Yaw(nearest->GetTransform().Position() - player);
}

float Autoplayer::RandomYaw(const glm::vec3& player, float playerYaw, double now)
{
    if (now >= m_RandomUntil)
    {
        m_RandomYaw = RandomRange(-50.0f, 50.0f);
        m_RandomUntil = now + RandomRange(0.2f, 1.2f);
    }
    // Wander, but come back before the edge of the pitch.
    if (player.x > PitchHalfWidth - 1.0f)
        return -30.0f;
    if (player.x < -PitchHalfWidth + 1.0f)
        return 30.0f;
    (void)playerYaw;
    return m_RandomYaw;
}

float Autoplayer::DesiredYaw(const glm::vec3& player, float playerYaw)
{
    float yaw = playerYaw;
    switch (m_Mode)
    {
    case Mode::Win:
    case Mode::LoseMiss: yaw = DodgeYaw(player); break;
    case Mode::LoseTackle: yaw = TackleYaw(player, playerYaw); break;
    case Mode::Random: yaw = RandomYaw(player, playerYaw, Now()); break;
    }
    // Never turn back towards his own half: the run goes forward.
    return std::clamp(engine::math::DeltaAngle(0.0f, yaw), -70.0f, 70.0f);
}

void Autoplayer::PlayDribbling(double now)
{
    LevelManager* levels = LevelManager::Instance();
    PlayerCharacter* player = levels ? levels->Player() : nullptr;
    if (!player)
        return;
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    if (!m_Held)
    {
        Press(now, {0.5f * w, 0.35f * h});
        return;
    }
    const engine::Transform& body = player->GetTransform();
    const glm::vec3 position = body.Position();
    const float yaw = engine::math::Yaw(body.Forward());
    const float error = engine::math::DeltaAngle(yaw, DesiredYaw(position, yaw));
    const float rate = std::clamp(error * SteerGain, -MaxTurnRate, MaxTurnRate);
    // The drag turns him by (pixels x 960 / screen height x 0.1) x his turning speed per second of
    // drag held that way: ask for the drag that gives the turning rate wanted.
    float turningSpeed = 300.0f;
    if (auto* locomotion = player->GetGameObject().GetComponent<CharacterLocomotion>())
        turningSpeed = std::max(locomotion->RotationSpeed(), 1.0f);
    const float pixelsPerFrame = rate / (turningSpeed * 0.1f * (960.0f / h)) ;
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

glm::vec3 Autoplayer::ShotTarget(const glm::vec3& goal)
{
    const float w = 7.32f * 0.5f;
    switch (m_Mode)
    {
    case Mode::LoseMiss: return goal + glm::vec3(w + 6.0f, 0.6f, 0.0f);
    case Mode::Random: return goal + glm::vec3(RandomRange(-w - 4.0f, w + 4.0f), RandomRange(0.0f, 3.5f), 0.0f);
    default: break;
    }
    // The keeper dives to the side of his start he stands on at the kick: shoot the other side.
    float side = -1.0f;
    if (NpcCharacter* keeper = Keeper())
    {
        const float x = keeper->GetTransform().Position().x;
        const float velocity = static_cast<float>((x - m_KeeperLastX) * 120.0);
        const float atKick = x - m_KeeperStartX + velocity * static_cast<float>(ReleaseToContact);
        side = atKick <= 0.0f ? 1.0f : -1.0f;
    }
    return goal + glm::vec3(side * (w - 1.0f), 0.9f, 0.0f);
}

bool Autoplayer::ReadyToShoot(double now)
{
    const double waited = now - m_StageStart;
    if (waited < ReactionTime)
        return false;
    if (m_Mode != Mode::Win || waited > MaxAim)
        return true;
    NpcCharacter* keeper = Keeper();
    if (!keeper)
        return true;
    const float x = keeper->GetTransform().Position().x;
    const float dx = x - m_KeeperStartX;
    const float velocity = static_cast<float>((x - m_KeeperLastX) * 120.0);
    const float atKick = dx + velocity * static_cast<float>(ReleaseToContact);
    // Shoot when the keeper will still be on the same side of his start at the kick, or when he
    // hardly moves at all.
    if (std::abs(velocity) < 0.2f)
        return true;
    return std::abs(dx) > 0.25f && (dx > 0.0f) == (atKick > 0.0f) && std::abs(atKick) > 0.25f;
}

void Autoplayer::PlayKicking(double now)
{
    // A finger still down from the run is not the stroke: lift it first.
    if (m_Held && !m_StrokeStarted)
    {
        Release(now);
        return;
    }
    NpcCharacter* keeper = Keeper();
    if (keeper)
    {
        const float x = keeper->GetTransform().Position().x;
        if (!m_KeeperSeen)
        {
            // He has stood still on his spot until now: that is his start.
            m_KeeperStartX = x;
            m_KeeperLastX = x;
            m_KeeperSeen = true;
        }
    }
    if (m_Shot)
        return;
    engine::Camera* camera = ViewCamera();
    LevelManager* levels = LevelManager::Instance();
    LevelObject* level = levels ? levels->CurrentLevelObject() : nullptr;
    if (!camera || !level || !level->Goal() || !levels->Ball())
        return;
    if (!m_StrokeStarted)
    {
        const bool ready = m_Mode == Mode::Random ? now - m_StageStart > ReactionTime + RandomRange(0.0f, 0.02f)
                                                  : ReadyToShoot(now);
        if (!ready)
        {
            if (keeper)
                m_KeeperLastX = keeper->GetTransform().Position().x;
            return;
        }
        const glm::vec3 ball = levels->Ball()->GetTransform().Position();
        const glm::vec3 target = ShotTarget(level->Goal()->GetTransform().Position());
        const glm::vec3 from = camera->WorldToScreenPoint(ball);
        const glm::vec3 to = camera->WorldToScreenPoint(target);
        m_StrokeFrom = ClampToScreen({from.x, from.y}, 0.02f);
        m_StrokeTo = ClampToScreen({to.x, to.y}, 0.01f);
        m_StrokeStarted = true;
        m_StrokeStart = now;
        Press(now, m_StrokeFrom);
        return;
    }
    if (keeper)
        m_KeeperLastX = keeper->GetTransform().Position().x;
    const double t = std::min((now - m_StrokeStart) / StrokeDuration, 1.0);
    MoveTo(now, m_StrokeFrom + (m_StrokeTo - m_StrokeFrom) * static_cast<float>(t));
    if (t >= 1.0)
    {
        Release(now + 0.02);
        m_Shot = true;
    }
}
