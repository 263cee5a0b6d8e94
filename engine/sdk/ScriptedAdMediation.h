#pragma once
#include "engine/sdk/AdMediation.h"
#include <deque>
#include <string>
#include <vector>

namespace engine
{

/// An ad-mediation layer for tests: every load and show turns out as queued, after the queued
/// delay (in the pump's clock, i.e. the world's unscaled time), and every call is recorded.
class ScriptedAdMediation final : public AdMediation
{
public:
    /// How one load turns out.
    struct LoadOutcome
    {
        bool Fills = true;
        /// Seconds from the request to the loaded or failed callback.
        double Delay = 0.0;
        AdErrorInfo Error{204, "No fill"};
    };

    /// The order of a shown ad's callbacks after Displayed.
    enum class ShowOrder
    {
        /// Reward, then Hidden (a rewarded ad watched to the end).
        RewardThenClose,
        /// Hidden, then Reward (some networks deliver them this way round).
        CloseThenReward,
        /// Hidden only (an interstitial, or a rewarded ad closed early).
        CloseOnly,
        /// No Displayed: FailedToDisplay alone.
        FailToDisplay,
    };

    /// How one show turns out.
    struct ShowOutcome
    {
        ShowOrder Order = ShowOrder::CloseOnly;
        /// Seconds from Displayed to the first of the closing callbacks.
        double Duration = 0.0;
        /// Also raise Clicked (right after Displayed).
        bool Clicked = false;
    };

    /// One call the game made, in order. `Operation` is the method name ("LoadInterstitial").
    struct Call
    {
        std::string Operation;
        std::string AdUnitId;
        double Time = 0.0;
    };

    /// Outcomes are used in queue order; an empty queue uses the default.
    void QueueLoad(AdKind kind, LoadOutcome outcome);
    void QueueShow(AdKind kind, ShowOutcome outcome);
    void SetDefaultLoad(AdKind kind, LoadOutcome outcome);
    void SetDefaultShow(AdKind kind, ShowOutcome outcome);
    /// Seconds from Initialize to the initialised callback (0: the next pump).
    void SetInitializeDelay(double seconds) { m_InitializeDelay = seconds; }
    AdReward& RewardToGrant() { return m_Reward; }

    const std::vector<Call>& Calls() const { return m_Calls; }
    /// Whether calls are recorded (on by default); a benchmark that only wants ads out of the way
    /// turns it off.
    void SetRecording(bool recording) { m_Recording = recording; }
    /// How many times `operation` was called.
    int CallCount(std::string_view operation) const;

protected:
    void BeginInitialize() override;
    void BeginLoad(AdKind kind, const std::string& adUnitId) override;
    void BeginShow(AdKind kind, const std::string& adUnitId) override;
    void Record(std::string_view operation, std::string_view adUnitId) override;

private:
    std::deque<LoadOutcome> m_Loads[2];
    std::deque<ShowOutcome> m_Shows[2];
    LoadOutcome m_DefaultLoad[2];
    ShowOutcome m_DefaultShow[2] = {{ShowOrder::CloseOnly, 0.0, false},
                                    {ShowOrder::RewardThenClose, 0.0, false}};
    double m_InitializeDelay = 0.0;
    AdReward m_Reward{"coins", 1};
    std::vector<Call> m_Calls;
    bool m_Recording = true;
};

} // namespace engine
