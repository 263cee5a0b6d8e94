/*
 * Records a run as one JSON object per line, each stamped with frame and game time by Write. The
 * constructor subscribes to the engine-wide sources, and AttachToScene adds the game's own events
 * once the managers exist. Most handlers turn an event into a line at once; windows and the
 * full-screen ad are instead compared with their last known state in AfterFrame, which also folds
 * the state digest, writes poses when due and flushes the file. The destructor undoes both sets of
 * subscriptions before it lets go of the file.
 */
#include "TraceObserver.h"
#include "characters/PlayerCharacter.h"
#include "core/Events.h"
#include "core/eventbus/EventHandler.h"
#include "economy/Coins.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/Analytics.h"
#include "game/GameManager.h"
#include "game/LevelData.h"
#include "game/LevelManager.h"
#include "kick/Ball.h"
#include "ui/UILoseWindow.h"
#include "ui/UIManager.h"
#include "ui/UIShopWindow.h"
#include "ui/UIWinWindow.h"
#include <cmath>
#include <cstdio>
#include <stdexcept>

TraceObserver::TraceObserver(const std::string& path)
{
    if (path == "-")
        m_File = stdout;
    else
    {
        m_File = std::fopen(path.c_str(), "w");
        // Thrown before the first subscription: the destructor does not run for an object whose
        // constructor throws, so nothing would remove the hooks.
        if (!m_File) throw std::runtime_error("--trace: cannot write '" + path + "'");
        m_OwnsFile = true;
    }
    engine::Log::OnLine().Add({this, &TraceObserver::OnLog});
    engine::Prefs::OnWrite().Add({this, &TraceObserver::OnPref});
    engine::AudioDevice::OnPlay().Add({this, &TraceObserver::OnSound});
    engine::AdMediation::OnActivity().Add({this, &TraceObserver::OnAd});
    engine::Analytics::OnEvent().Add({this, &TraceObserver::OnAnalytics});
    engine::AdMediation::OnFullScreenChanged().Add({this, &TraceObserver::OnAdFullScreen});
}

TraceObserver::~TraceObserver()
{
    // The scene's hooks exist only after AttachToScene. The managers are looked up again because
    // they may be gone by now, and their events with them.
    if (m_Attached)
    {
        if (GameManager* game = GameManager::Instance())
            game->OnStageChanged().Remove({this, &TraceObserver::OnStage});
        if (LevelManager* levels = LevelManager::Instance())
        {
            levels->OnLevelStarted().Remove({this, &TraceObserver::OnLevelStarted});
            levels->OnLevelCompleted().Remove({this, &TraceObserver::OnLevelCompleted});
        }
        Coins::OnValueChanged().Remove({this, &TraceObserver::OnCoins});
        eventbus::EventHandler::Unsubscribe(Events::OnGoalResult, this, &TraceObserver::OnGoalResult);
        eventbus::EventHandler::Unsubscribe(Events::OnKick, this, &TraceObserver::OnKick);
        eventbus::EventHandler::Unsubscribe(Events::OnShotAnswer, this, &TraceObserver::OnShotAnswer);
    }
    engine::Log::OnLine().Remove({this, &TraceObserver::OnLog});
    engine::Prefs::OnWrite().Remove({this, &TraceObserver::OnPref});
    engine::AudioDevice::OnPlay().Remove({this, &TraceObserver::OnSound});
    engine::AdMediation::OnActivity().Remove({this, &TraceObserver::OnAd});
    engine::Analytics::OnEvent().Remove({this, &TraceObserver::OnAnalytics});
    engine::AdMediation::OnFullScreenChanged().Remove({this, &TraceObserver::OnAdFullScreen});
    // stdout belongs to the whole process, so it is flushed but left open.
    if (m_OwnsFile)
        std::fclose(m_File);
    else
        std::fflush(m_File);
}

void TraceObserver::Write(std::string_view kind, nlohmann::json fields)
{
    // Ordered, so every line reads frame, t, ev, then the event's own fields.
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["frame"] = engine::Time::FrameCount();
    // Rounded to microseconds so that the text is the same on every run.
    line["t"] = std::round(engine::Time::Seconds() * 1e6) / 1e6;
    line["ev"] = kind;
    // The fields arrive in a plain json object, which sorts its keys: an ad line reads "action"
    // before "kind", whatever the order in the call. A field named frame, t or ev would overwrite
    // the stamp.
    for (auto& [key, value] : fields.items())
        line[key] = value;
    // An indent of -1 keeps the object on one line, and newlines inside strings are escaped.
    // Invalid UTF-8 becomes the replacement character; the default handler would throw instead.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fputs(text.c_str(), m_File);
    std::fputc('\n', m_File);
    // AfterFrame flushes once for all the lines of a frame, not once for each line.
    m_Unflushed = true;
}

void TraceObserver::OnLog(std::string_view text)
{
    Write("log", {{"text", text}});
}

void TraceObserver::OnPref(std::string_view key, std::string_view value)
{
    Write("pref", {{"key", key}, {"value", value}});
}

void TraceObserver::OnSound(const engine::AudioPlay& play)
{
    // A play without a clip is still written, with an empty name.
    Write("sound", {{"clip", play.Clip ? play.Clip->Name() : std::string()}, {"source", play.SourceName}});
}

namespace
{
const char* StageName(int stage)
{
    // Indexed by the numeric value of GameStage, so the order here must follow that enum. Values
    // outside 0 to 3 read "Unknown".
    static const char* const names[] = {"Menu", "Dribbling", "Kicking", "Waiting"};
    return stage >= 0 && stage < 4 ? names[stage] : "Unknown";
}
} // namespace

void TraceObserver::AttachToScene()
{
    // A second call must not subscribe again, or each event would be written twice.
    if (m_Attached) return;
    m_Attached = true;
    if (GameManager* game = GameManager::Instance())
        game->OnStageChanged().Add({this, &TraceObserver::OnStage});
    if (LevelManager* levels = LevelManager::Instance())
    {
        levels->OnLevelStarted().Add({this, &TraceObserver::OnLevelStarted});
        levels->OnLevelCompleted().Add({this, &TraceObserver::OnLevelCompleted});
    }
    Coins::OnValueChanged().Add({this, &TraceObserver::OnCoins});
    eventbus::EventHandler::Subscribe(Events::OnGoalResult, this, &TraceObserver::OnGoalResult);
    eventbus::EventHandler::Subscribe(Events::OnKick, this, &TraceObserver::OnKick);
    eventbus::EventHandler::Subscribe(Events::OnShotAnswer, this, &TraceObserver::OnShotAnswer);
    if (UIManager* ui = UIManager::Instance())
    {
        Watch("menu", ui->Menu());
        // Watch ignores a null object, so a window that the scene lacks is simply not followed.
        Watch("win", ui->WinWindow() ? &ui->WinWindow()->GetGameObject() : nullptr);
        Watch("lose", ui->LoseWindow() ? &ui->LoseWindow()->GetGameObject() : nullptr);
        Watch("shop", ui->ShopWindow() ? &ui->ShopWindow()->GetGameObject() : nullptr);
    }
}

void TraceObserver::WatchServiceWindows()
{
    // The service objects arrive a few frames after the scene: look for them until they are there.
    engine::World* world = engine::World::Current();
    engine::GameObject* services = world ? world->Find("Monetization") : nullptr;
    // The flag stays false here, so AfterFrame searches again on the next frame.
    if (!services) return;
    // Set before the popups are looked up: they are sought just once, and one that is absent now
    // is not watched later.
    m_ServicesWatched = true;
    const engine::Transform& root = services->GetTransform();
    if (engine::Transform* consent = root.Find("PopupCanvas/Popup_GDPR"))
        Watch("consent", &consent->GetGameObject());
    if (engine::Transform* rate = root.Find("PopupCanvas/Popup_Rate")) Watch("rate", &rate->GetGameObject());
}

void TraceObserver::Watch(std::string name, engine::GameObject* object)
{
    if (!object) return;
    // The present state is the starting point, so a window already open when it is first watched
    // gives no line until it closes.
    m_Windows.push_back(
        {std::move(name), engine::Ref<engine::GameObject>(object), object->ActiveInHierarchy()});
}

void TraceObserver::AfterFrame()
{
    if (m_Attached && !m_ServicesWatched) WatchServiceWindows();
    for (WatchedWindow& window : m_Windows)
    {
        // An empty reference counts as closed, so a window whose object is gone still gets its
        // closing line.
        const bool open = window.Object && window.Object->ActiveInHierarchy();
        if (open == window.Open) continue;
        window.Open = open;
        Write("window", {{"name", window.Name}, {"open", open}});
    }
    // Compared at the end of the frame: an ad that opens and closes between two calls leaves no
    // window line.
    if (m_AdShowing != m_AdWindowOpen)
    {
        m_AdWindowOpen = m_AdShowing;
        Write("window", {{"name", "ad"}, {"open", m_AdWindowOpen}});
    }
    // Folded on every frame, not just when a pose is due, and before WritePose, so that the digest
    // in the line covers this frame too.
    if (m_Poses) FoldState();
    // The small tolerance keeps a time that falls a rounding error short of the grid from waiting
    // another frame. With m_NextPose at 0.5 and a long frame ending at 0.8, one pose is written
    // and the loop moves on through 0.75 to 1.0; the skipped 0.75 gets no line of its own.
    if (m_Poses && engine::Time::Seconds() + 1e-9 >= m_NextPose)
    {
        WritePose();
        // On the grid of the interval, whatever the frame rate.
        while (m_NextPose <= engine::Time::Seconds() + 1e-9)
            m_NextPose += PoseInterval;
    }
    // Each frame's lines reach the file, so a run that is killed keeps its trace up to there.
    if (m_Unflushed)
    {
        std::fflush(m_File);
        m_Unflushed = false;
    }
}

namespace
{
nlohmann::json Rounded(const glm::vec3& v)
{
    // A tenth of a millimetre: enough to see motion, short enough to read.
    const auto round = [](float x) { return std::round(static_cast<double>(x) * 1e4) / 1e4; };
    // Rounding is done in double: 1.23456 is written as 1.2346, where a float widened afterwards
    // would show stray digits.
    return {round(v.x), round(v.y), round(v.z)};
}
} // namespace

void TraceObserver::FoldState()
{
    // FNV-1a over the raw bits: any difference at all, in any object, shows from that frame on.
    const auto fold = [this](const void* data, std::size_t size)
    {
        // Each byte changes m_State, which is not reset between frames, so both the order of the
        // folds and the whole history count. Even 0.0 and -0.0 give different digests.
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            m_State = (m_State ^ bytes[i]) * 1099511628211ull;
    };
    const engine::World* world = engine::World::Current();
    if (!world) return;
    m_Walk.clear();
    // Pushed in reverse because the stack gives back the last one first. With roots A and B and a
    // child C under A, the visits run A, C, B. The order must stay fixed, or equal scenes would
    // get different digests.
    for (auto root = world->Roots().rbegin(); root != world->Roots().rend(); ++root)
        m_Walk.push_back(&(*root)->GetTransform());
    while (!m_Walk.empty())
    {
        const engine::Transform* at = m_Walk.back();
        m_Walk.pop_back();
        const glm::vec3 position = at->LocalPosition();
        const glm::quat rotation = at->LocalRotation();
        const glm::vec3 scale = at->LocalScale();
        const bool active = at->GetGameObject().ActiveSelf();
        // The values are folded one by one, not as a struct, so that no padding bytes reach the
        // digest. They are local, so a moved parent does not alter what its children contribute.
        fold(&position, sizeof position);
        fold(&rotation, sizeof rotation);
        fold(&scale, sizeof scale);
        fold(&active, sizeof active);
        for (auto child = at->Children().rbegin(); child != at->Children().rend(); ++child)
            m_Walk.push_back(*child);
    }
}

void TraceObserver::WritePose()
{
    const LevelManager* levels = LevelManager::Instance();
    const PlayerCharacter* player = levels ? levels->Player() : nullptr;
    const Ball* ball = levels ? levels->Ball() : nullptr;
    // Without a player or a ball there is no pose line, though AfterFrame still moves on to the
    // next interval.
    if (!player || !ball) return;
    const engine::Transform& body = player->GetTransform();
    const double yaw = std::round(static_cast<double>(engine::math::Yaw(body.Forward())) * 100.0) / 100.0;
    // Sixteen hex digits and the terminator. The digest is written as text because many JSON
    // readers hold numbers as doubles, which are exact only up to 2^53.
    char state[17];
    std::snprintf(state, sizeof state, "%016llx", static_cast<unsigned long long>(m_State));
    Write("pose", {{"player", Rounded(body.Position())},
                   {"yaw", yaw},
                   {"ball", Rounded(ball->GetTransform().Position())},
                   {"state", state}});
}

void TraceObserver::OnStage(GameManager::GameStage stage)
{
    Write("stage", {{"stage", StageName(static_cast<int>(stage))}});
}
void TraceObserver::OnLevelStarted(const LevelData& level)
{
    Write("level_started", {{"index", level.Index()}});
}
void TraceObserver::OnLevelCompleted(const LevelData& level)
{
    Write("level_completed", {{"index", level.Index()}});
}
void TraceObserver::OnCoins(int value)
{
    Write("coins", {{"value", value}});
}
void TraceObserver::OnGoalResult(bool win)
{
    Write("goal_result", {{"win", win}});
}
void TraceObserver::OnKick(glm::vec3 impulse)
{
    // Unlike the positions in a pose, the impulse is not rounded.
    Write("kick", {{"impulse", {impulse.x, impulse.y, impulse.z}}});
}

void TraceObserver::OnShotAnswer(ShotAnswer answer, glm::vec3)
{
    // The position that comes with the answer is left out of the line.
    Write("shot", {{"answer", ShotAnswerName(answer)}});
}

// The layer's activity carries no key, unit id or token, so neither does the line.
void TraceObserver::OnAd(engine::AdKind kind, engine::AdAction action)
{
    Write("ad", {{"kind", engine::AdKindName(kind)}, {"action", engine::AdActionName(action)}});
}

void TraceObserver::OnAdFullScreen(bool showing)
{
    // Only remembered here; AfterFrame compares it with m_AdWindowOpen and writes the line.
    m_AdShowing = showing;
}

void TraceObserver::OnAnalytics(std::string_view name)
{
    Write("analytics", {{"name", name}});
}

void TraceObserver::Flush()
{
    std::fflush(m_File);
}
