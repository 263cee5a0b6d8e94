/*
 * Plays back prepared ad results by turning each Begin call into posted callbacks with the delays
 * the script gives. Outcomes wait in one queue per ad kind for loads and another for shows; a
 * request takes the front entry, or the default once its queue is empty. Queue the outcomes before
 * the request they are meant for, as they are read when it begins.
 */
#include "engine/sdk/ScriptedAdMediation.h"
#include <algorithm>

namespace engine
{

namespace
{
// Picks the slot in the two-element arrays. m_DefaultShow is initialised in this order, so its
// second entry, reward then close, belongs to rewarded ads.
int Index(AdKind kind)
{
    return kind == AdKind::Rewarded ? 1 : 0;
}
} // namespace

void ScriptedAdMediation::QueueLoad(AdKind kind, LoadOutcome outcome)
{
    m_Loads[Index(kind)].push_back(outcome);
}
void ScriptedAdMediation::QueueShow(AdKind kind, ShowOutcome outcome)
{
    m_Shows[Index(kind)].push_back(outcome);
}
void ScriptedAdMediation::SetDefaultLoad(AdKind kind, LoadOutcome outcome)
{
    m_DefaultLoad[Index(kind)] = outcome;
}
void ScriptedAdMediation::SetDefaultShow(AdKind kind, ShowOutcome outcome)
{
    m_DefaultShow[Index(kind)] = outcome;
}

int ScriptedAdMediation::CallCount(std::string_view operation) const
{
    return static_cast<int>(std::count_if(m_Calls.begin(), m_Calls.end(),
                                          [&](const Call& call) { return call.Operation == operation; }));
}

void ScriptedAdMediation::Record(std::string_view operation, std::string_view adUnitId)
{
    if (m_Recording) m_Calls.push_back({std::string(operation), std::string(adUnitId), Now()});
}

void ScriptedAdMediation::BeginInitialize()
{
    Post(Callback::Initialized, AdKind::Interstitial, {}, m_InitializeDelay);
}

void ScriptedAdMediation::BeginLoad(AdKind kind, const std::string& adUnitId)
{
    // Each request uses up one entry. With a single no-fill queued and the default left alone, the
    // first load fails with error 204 and the second one fills.
    std::deque<LoadOutcome>& queue = m_Loads[Index(kind)];
    LoadOutcome outcome = m_DefaultLoad[Index(kind)];
    if (!queue.empty())
    {
        outcome = queue.front();
        queue.pop_front();
    }
    if (outcome.Fills)
        Post(Callback::Loaded, kind, adUnitId, outcome.Delay);
    else
        Post(Callback::LoadFailed, kind, adUnitId, outcome.Delay, outcome.Error);
}

void ScriptedAdMediation::BeginShow(AdKind kind, const std::string& adUnitId)
{
    std::deque<ShowOutcome>& queue = m_Shows[Index(kind)];
    ShowOutcome outcome = m_DefaultShow[Index(kind)];
    if (!queue.empty())
    {
        outcome = queue.front();
        queue.pop_front();
    }
    // Returns before Displayed is posted, so a failed show raises neither Clicked nor a closing
    // callback, whatever else the outcome says.
    if (outcome.Order == ShowOrder::FailToDisplay)
    {
        Post(Callback::DisplayFailed, kind, adUnitId, 0.0, {-5, "the scripted show failed"});
        return;
    }
    Post(Callback::Displayed, kind, adUnitId, 0.0);
    if (outcome.Clicked) Post(Callback::Clicked, kind, adUnitId, 0.0);
    const double end = outcome.Duration;
    switch (outcome.Order)
    {
    // Reward and Hidden carry the same delay, so the order of the two Post calls is all that tells
    // this case from CloseThenReward.
    case ShowOrder::RewardThenClose:
        Post(Callback::Reward, kind, adUnitId, end, {}, m_Reward);
        Post(Callback::Hidden, kind, adUnitId, end);
        break;
    case ShowOrder::CloseThenReward:
        Post(Callback::Hidden, kind, adUnitId, end);
        Post(Callback::Reward, kind, adUnitId, end, {}, m_Reward);
        break;
    case ShowOrder::CloseOnly:
    // Handled by the early return above; listed so that the switch names every order.
    case ShowOrder::FailToDisplay:
        Post(Callback::Hidden, kind, adUnitId, end);
        break;
    }
}

} // namespace engine
