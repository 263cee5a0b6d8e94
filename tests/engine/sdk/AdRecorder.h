/*
 * Turns the callbacks of an ad layer into lines of text, so that a test can compare a whole
 * sequence of events as a list of strings. The constructor subscribes to the events, each handler
 * appends one line to Heard, and Take hands the lines over. Callbacks that carry just a unit id
 * and an AdInfo go through small Named members, while the rest have a method of their own. The
 * delegates and the Named members point into this object, so it has to stay at one address while
 * the layer can call it.
 */
#pragma once
#include "engine/sdk/AdMediation.h"
#include <string>
#include <vector>

/// Listens to every callback of an ad layer and writes each down as "<callback> <unit id>".
/// The layer must go first (it keeps the recorder's delegates).
class AdRecorder
{
public:
    explicit AdRecorder(engine::AdMediation& ads)
    {
        using namespace engine;
        // The body may hand out pointers to the Named members, since member initialisers have run
        // before it starts.
        ads.OnSdkInitializedEvent().Add({this, &AdRecorder::Initialized});
        ads.OnInterstitialLoadedEvent().Add(Info<&AdRecorder::m_InterstitialLoaded>());
        ads.OnInterstitialLoadFailedEvent().Add({this, &AdRecorder::InterstitialLoadFailed});
        ads.OnInterstitialDisplayedEvent().Add(Info<&AdRecorder::m_InterstitialDisplayed>());
        ads.OnInterstitialAdFailedToDisplayEvent().Add({this, &AdRecorder::InterstitialDisplayFailed});
        ads.OnInterstitialClickedEvent().Add(Info<&AdRecorder::m_InterstitialClicked>());
        ads.OnInterstitialHiddenEvent().Add(Info<&AdRecorder::m_InterstitialHidden>());
        ads.OnRewardedAdLoadedEvent().Add(Info<&AdRecorder::m_RewardedLoaded>());
        ads.OnRewardedAdLoadFailedEvent().Add({this, &AdRecorder::RewardedLoadFailed});
        ads.OnRewardedAdDisplayedEvent().Add(Info<&AdRecorder::m_RewardedDisplayed>());
        ads.OnRewardedAdFailedToDisplayEvent().Add({this, &AdRecorder::RewardedDisplayFailed});
        ads.OnRewardedAdClickedEvent().Add(Info<&AdRecorder::m_RewardedClicked>());
        ads.OnRewardedAdHiddenEvent().Add(Info<&AdRecorder::m_RewardedHidden>());
        ads.OnRewardedAdReceivedRewardEvent().Add({this, &AdRecorder::Reward});
        ads.OnRewardedAdRevenuePaidEvent().Add(Info<&AdRecorder::m_RewardedRevenuePaid>());
    }

    /// Everything heard so far, then forgets it.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        // Swapping with an empty vector returns the lines without copying them and leaves Heard
        // empty, so the next Take holds just what came after this one.
        out.swap(Heard);
        return out;
    }

    // In order of arrival. Public, so that a test can also look without clearing it.
    std::vector<std::string> Heard;

private:
    // One small receiver object per info-only callback, each naming itself.
    struct Named
    {
        // The recorder that the lines go to.
        AdRecorder* Owner;
        const char* Name;
        // Writes the name and the unit id and leaves the AdInfo out. The id is copied into the
        // line, which therefore does not depend on the caller's memory.
        void Hear(std::string_view unit, const engine::AdInfo&)
        {
            Owner->Heard.push_back(std::string(Name) + " " + std::string(unit));
        }
    };
    // Makes the delegate for one Named member, chosen at compile time by a pointer to member. One
    // Hear method can thus serve many events and still write a different name for each.
    template <Named AdRecorder::*Member>
    engine::Delegate<void(std::string_view, const engine::AdInfo&)> Info()
    {
        return {&(this->*Member), &Named::Hear};
    }

    // This callback has no unit id, so the line is the bare name.
    void Initialized(const engine::SdkConfiguration&) { Heard.push_back("Initialized"); }
    void InterstitialLoadFailed(std::string_view unit, const engine::AdErrorInfo& e)
    {
        // A failure adds the error code: unit "a" with code 3 gives "InterstitialLoadFailed a 3".
        Heard.push_back("InterstitialLoadFailed " + std::string(unit) + " " + std::to_string(e.Code));
    }
    void InterstitialDisplayFailed(std::string_view unit, const engine::AdErrorInfo& e, const engine::AdInfo&)
    {
        Heard.push_back("InterstitialDisplayFailed " + std::string(unit) + " " + std::to_string(e.Code));
    }
    void RewardedLoadFailed(std::string_view unit, const engine::AdErrorInfo& e)
    {
        Heard.push_back("RewardedLoadFailed " + std::string(unit) + " " + std::to_string(e.Code));
    }
    void RewardedDisplayFailed(std::string_view unit, const engine::AdErrorInfo& e, const engine::AdInfo&)
    {
        Heard.push_back("RewardedDisplayFailed " + std::string(unit) + " " + std::to_string(e.Code));
    }
    void Reward(std::string_view unit, const engine::AdReward& reward, const engine::AdInfo&)
    {
        // Label and amount follow the unit: "Reward a coins 10" for 10 coins on unit "a".
        Heard.push_back("Reward " + std::string(unit) + " " + reward.Label + " " +
                        std::to_string(reward.Amount));
    }

    // These texts are what tests compare against, so changing one changes the recorded lines.
    Named m_InterstitialLoaded{this, "InterstitialLoaded"};
    Named m_InterstitialDisplayed{this, "InterstitialDisplayed"};
    Named m_InterstitialClicked{this, "InterstitialClicked"};
    Named m_InterstitialHidden{this, "InterstitialHidden"};
    Named m_RewardedLoaded{this, "RewardedLoaded"};
    Named m_RewardedDisplayed{this, "RewardedDisplayed"};
    Named m_RewardedClicked{this, "RewardedClicked"};
    Named m_RewardedHidden{this, "RewardedHidden"};
    Named m_RewardedRevenuePaid{this, "RewardedRevenuePaid"};
};
