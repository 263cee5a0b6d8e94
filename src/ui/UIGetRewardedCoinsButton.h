#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace engine
{
class Button;
class TextLabel;
} // namespace engine

/// Offers coins for a rewarded ad: shown while the ad manager has one ready (from the first
/// frame the ad manager exists), it plays the ad on a click and pays once the ad reports the
/// reward earned. It sits on an object that holds the button, so hiding the button keeps this
/// component listening.
class UIGetRewardedCoinsButton : public engine::Behaviour
{
public:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<UIGetRewardedCoinsButton>& type);

private:
    /// Arms the result listener (once, however often clicked) and asks for the ad.
    void OnClick();
    /// Acts on the first report after a click only: hides the button, waits for the next ad and
    /// pays when that first report is the reward.
    void OnRewardedFinished(bool success);
    void OnRewardedReady();
    void Reward();

    int m_RewardAmount = 25;
    engine::Ref<engine::TextLabel> m_AmountText;
    /// Its object is what is shown and hidden.
    engine::Ref<engine::Button> m_Button;
    /// Listening to the ad manager's loads (from the first frame it exists).
    bool m_ListeningForLoads = false;
};
