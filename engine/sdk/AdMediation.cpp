#include "engine/sdk/AdMediation.h"
#include "engine/app/Startup.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/sdk/AdCallbackPump.h"
#include "engine/sdk/DesktopAdMediation.h"
#include <algorithm>

namespace engine
{

namespace
{
std::unique_ptr<AdMediation>& Installed()
{
    static std::unique_ptr<AdMediation> installed;
    return installed;
}
bool g_MadeByDefault = false;

// A fresh run starts with a fresh default layer (no units, nothing queued); a layer that a test
// installed stays.
void DropDefault()
{
    if (g_MadeByDefault) Installed().reset();
}
const Startup::BeforeSceneLoad DropDefaultAtStartup(&DropDefault);

constexpr int NotInitializedCode = -1;
constexpr int NotReadyCode = -2;
constexpr int AlreadyShowingCode = -3;
} // namespace

AdMediation::AdMediation() = default;
AdMediation::~AdMediation()
{
    *m_Alive = false;
}

AdMediation& AdMediation::Current()
{
    std::unique_ptr<AdMediation>& installed = Installed();
    if (!installed)
    {
        installed = std::make_unique<DesktopAdMediation>();
        g_MadeByDefault = true;
    }
    return *installed;
}

namespace
{
/// Pumps delivering callbacks right now (a listener may install another layer during one).
int g_Delivering = 0;
/// Layers replaced during a delivery: their events are still being raised, so they live until
/// the delivery is over.
std::vector<std::unique_ptr<AdMediation>>& Retired()
{
    static std::vector<std::unique_ptr<AdMediation>> retired;
    return retired;
}

struct DeliveryScope
{
    DeliveryScope() { ++g_Delivering; }
    ~DeliveryScope()
    {
        if (--g_Delivering == 0) Retired().clear();
    }
};
} // namespace

void AdMediation::Set(std::unique_ptr<AdMediation> mediation)
{
    std::unique_ptr<AdMediation> old = std::move(Installed());
    Installed() = std::move(mediation);
    g_MadeByDefault = false;
    if (!old || g_Delivering == 0) return;
    // Replaced from inside one of its own callbacks: it delivers nothing more, and goes once the
    // delivery has unwound.
    *old->m_Alive = false;
    Retired().push_back(std::move(old));
}

Event<AdKind, AdAction>& AdMediation::OnActivity()
{
    static Event<AdKind, AdAction> activity;
    return activity;
}

Event<bool>& AdMediation::OnFullScreenChanged()
{
    static Event<bool> changed;
    return changed;
}

void AdMediation::SetSdkKey(std::string_view key)
{
    Record("SetSdkKey", {});
    m_SdkKey = key;
}

void AdMediation::Initialize()
{
    Record("Initialize", {});
    AdCallbackPump::EnsureAttached();
    if (m_InitializeCalled) return;
    m_InitializeCalled = true;
    BeginInitialize();
}

void AdMediation::BeginInitialize()
{
    Post(Callback::Initialized, AdKind::Interstitial, {}, 0.0);
}

void AdMediation::Load(AdKind kind, std::string_view adUnitId)
{
    Record(kind == AdKind::Interstitial ? "LoadInterstitial" : "LoadRewardedAd", adUnitId);
    AdCallbackPump::EnsureAttached();
    OnActivity().Invoke(kind, AdAction::Load);
    if (!m_Initialized)
    {
        Refuse(Callback::LoadFailed, kind, adUnitId, {NotInitializedCode, "the ad layer is not initialised"});
        return;
    }
    Unit& unit = FindOrAddUnit(kind, adUnitId);
    if (unit.State != UnitState::NotLoaded) return;
    unit.State = UnitState::Loading;
    BeginLoad(kind, unit.Id);
}

bool AdMediation::IsReady(AdKind kind, std::string_view adUnitId) const
{
    const Unit* unit = FindUnit(kind, adUnitId);
    return unit && unit->State == UnitState::Ready;
}

bool AdMediation::IsShowing() const
{
    return std::any_of(m_Units.begin(), m_Units.end(),
                       [](const Unit& u) { return u.State == UnitState::Showing; });
}

void AdMediation::Show(AdKind kind, std::string_view adUnitId)
{
    Record(kind == AdKind::Interstitial ? "ShowInterstitial" : "ShowRewardedAd", adUnitId);
    AdCallbackPump::EnsureAttached();
    if (!IsReady(kind, adUnitId))
    {
        Refuse(Callback::DisplayFailed, kind, adUnitId, {NotReadyCode, "no ad is ready"});
        return;
    }
    if (IsShowing())
    {
        Refuse(Callback::DisplayFailed, kind, adUnitId, {AlreadyShowingCode, "another ad is on screen"});
        return;
    }
    Unit& unit = FindOrAddUnit(kind, adUnitId);
    unit.State = UnitState::Showing;
    OnActivity().Invoke(kind, AdAction::Show);
    OnFullScreenChanged().Invoke(true);
    BeginShow(kind, unit.Id);
}

void AdMediation::Post(Callback callback, AdKind kind, std::string_view adUnitId, double delay,
                       AdErrorInfo error, AdReward reward)
{
    // Calls made between pumps count from the world's clock, which the pump also reads.
    const double now = World::Current() ? Time::UnscaledTime() : m_Now;
    const std::size_t unit = callback == Callback::Initialized ? NoUnit : UnitIndex(kind, adUnitId);
    m_Pending.push_back({now + std::max(0.0, delay), m_NextSequence++, callback, kind, unit, std::move(error),
                         std::move(reward), false});
}

void AdMediation::Refuse(Callback callback, AdKind kind, std::string_view adUnitId, AdErrorInfo error)
{
    Post(callback, kind, adUnitId, 0.0, std::move(error));
    m_Pending.back().Refused = true;
}

void AdMediation::Pump(double now)
{
    m_Now = now;
    // Take out what is due before delivering, so that callbacks queued by listeners wait for the
    // next pump however short their delay.
    m_Due.clear();
    for (std::size_t i = 0; i < m_Pending.size();)
    {
        // Frame times are sums of 1/120 s steps: allow for their rounding.
        if (m_Pending[i].Due <= m_Now + 1e-9)
        {
            m_Due.push_back(std::move(m_Pending[i]));
            m_Pending.erase(m_Pending.begin() + static_cast<std::ptrdiff_t>(i));
        }
        else
            ++i;
    }
    std::sort(m_Due.begin(), m_Due.end(),
              [](const Pending& a, const Pending& b)
              { return a.Due != b.Due ? a.Due < b.Due : a.Sequence < b.Sequence; });
    // A listener may install another layer, retiring this one: then the rest is dropped with it.
    const DeliveryScope delivering;
    const std::shared_ptr<bool> alive = m_Alive;
    std::vector<Pending> due;
    due.swap(m_Due);
    for (const Pending& pending : due)
    {
        Deliver(pending);
        if (!*alive) return;
    }
    due.clear();
    if (m_Due.empty()) m_Due.swap(due); // keeps the capacity, so steady pumping allocates nothing
    Advance(m_Now);
}

AdMediation::Unit& AdMediation::FindOrAddUnit(AdKind kind, std::string_view adUnitId)
{
    return m_Units[UnitIndex(kind, adUnitId)];
}

std::size_t AdMediation::UnitIndex(AdKind kind, std::string_view adUnitId)
{
    for (std::size_t i = 0; i < m_Units.size(); ++i)
        if (m_Units[i].Kind == kind && m_Units[i].Id == adUnitId) return i;
    m_Units.push_back(
        {kind, std::string(adUnitId), UnitState::NotLoaded, AdInfo{std::string(adUnitId), "house", 0.0}});
    return m_Units.size() - 1;
}

const AdMediation::Unit* AdMediation::FindUnit(AdKind kind, std::string_view adUnitId) const
{
    for (const Unit& unit : m_Units)
        if (unit.Kind == kind && unit.Id == adUnitId) return &unit;
    return nullptr;
}

void AdMediation::Deliver(const Pending& pending)
{
    if (pending.What == Callback::Initialized)
    {
        m_Initialized = true;
        m_OnSdkInitialized.Invoke(SdkConfiguration{true});
        return;
    }
    const bool rewarded = pending.Kind == AdKind::Rewarded;
    // The table only ever grows, and never moves what it holds: a listener loading a unit never
    // seen leaves these whole.
    const std::string_view id = m_Units[pending.UnitIndex].Id;
    const AdInfo& info = m_Units[pending.UnitIndex].Info;
    // A refused call leaves the unit as it is (the ad on screen stays on screen).
    bool closed = false;
    auto setState = [&](UnitState state)
    {
        if (pending.Refused) return;
        Unit& unit = m_Units[pending.UnitIndex];
        closed = closed || (unit.State == UnitState::Showing && state != UnitState::Showing);
        unit.State = state;
    };
    auto announceClose = [&]
    {
        if (closed && !IsShowing()) OnFullScreenChanged().Invoke(false);
    };
    switch (pending.What)
    {
    case Callback::Initialized:
        return;
    case Callback::Loaded:
        setState(UnitState::Ready);
        OnActivity().Invoke(pending.Kind, AdAction::Loaded);
        (rewarded ? m_OnRewardedLoaded : m_OnInterstitialLoaded).Invoke(id, info);
        return;
    case Callback::LoadFailed:
        setState(UnitState::NotLoaded);
        OnActivity().Invoke(pending.Kind, AdAction::Failed);
        (rewarded ? m_OnRewardedLoadFailed : m_OnInterstitialLoadFailed).Invoke(id, pending.Error);
        return;
    case Callback::Displayed:
        (rewarded ? m_OnRewardedDisplayed : m_OnInterstitialDisplayed).Invoke(id, info);
        return;
    case Callback::DisplayFailed:
        // A failed show uses the ad up, as the networks do: the game loads another.
        setState(UnitState::NotLoaded);
        announceClose();
        OnActivity().Invoke(pending.Kind, AdAction::Failed);
        (rewarded ? m_OnRewardedFailedToDisplay : m_OnInterstitialFailedToDisplay)
            .Invoke(id, pending.Error, info);
        return;
    case Callback::Clicked:
        (rewarded ? m_OnRewardedClicked : m_OnInterstitialClicked).Invoke(id, info);
        return;
    case Callback::Hidden:
        setState(UnitState::NotLoaded);
        announceClose();
        OnActivity().Invoke(pending.Kind, AdAction::Hidden);
        (rewarded ? m_OnRewardedHidden : m_OnInterstitialHidden).Invoke(id, info);
        return;
    case Callback::Reward:
        OnActivity().Invoke(pending.Kind, AdAction::Reward);
        m_OnRewardedReceivedReward.Invoke(id, pending.Reward, info);
        return;
    case Callback::RevenuePaid:
        m_OnRewardedRevenuePaid.Invoke(id, info);
        return;
    }
}

} // namespace engine
