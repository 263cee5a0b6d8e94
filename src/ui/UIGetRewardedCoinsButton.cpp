/*
 * Runs a button that trades a rewarded ad for coins. It starts hidden, and Update looks for the ad
 * manager each frame until it can subscribe to loaded ads, which show the button. A click arms a
 * listener for one result and asks for the ad; the result disarms it, hides the button until
 * another ad loads and pays on success. Subscriptions are removed before they are added, so
 * repeated paths leave a single one.
 */
#include "ui/UIGetRewardedCoinsButton.h"
#include "audio/SoundData.h"
#include "economy/Coins.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "services/MonetizationManager.h"
#include "ui/UIManager.h"
#include <string>

static const engine::Registrar<UIGetRewardedCoinsButton> Registration("UIGetRewardedCoinsButton");

void UIGetRewardedCoinsButton::Reflect(engine::TypeBuilder<UIGetRewardedCoinsButton>& type)
{
    type.Field("m_RewardAmount", &UIGetRewardedCoinsButton::m_RewardAmount, engine::AtLeast(0))
        .Field("m_AmountText", &UIGetRewardedCoinsButton::m_AmountText)
        .Field("m_Button", &UIGetRewardedCoinsButton::m_Button);
}

namespace
{
void SetShown(const engine::Ref<engine::Button>& button, bool shown)
{
    if (button) button->GetGameObject().SetActive(shown);
}
} // namespace

void UIGetRewardedCoinsButton::Awake()
{
    if (m_Button) m_Button->OnClick().Add({this, &UIGetRewardedCoinsButton::OnClick});
    if (m_AmountText) m_AmountText->SetText("+" + std::to_string(m_RewardAmount));
    SetShown(m_Button, false);
}

void UIGetRewardedCoinsButton::OnEnable()
{
    // Before the services exist the button keeps whatever it shows.
    MonetizationManager* ads = MonetizationManager::Instance();
    if (!ads) return;
    // This can hide the button as well as show it, since an ad may have come or gone while the
    // component was disabled.
    SetShown(m_Button, ads->IsRewardedReady());
}

void UIGetRewardedCoinsButton::OnDestroy()
{
    if (m_Button) m_Button->OnClick().Remove({this, &UIGetRewardedCoinsButton::OnClick});
    if (MonetizationManager* ads = MonetizationManager::Instance())
    {
        ads->OnRewardLoaded().Remove({this, &UIGetRewardedCoinsButton::OnRewardedReady});
        // Not in the design, but an ad still showing must not report to a destroyed button.
        ads->OnRewardFinish().Remove({this, &UIGetRewardedCoinsButton::OnRewardedFinished});
    }
}

void UIGetRewardedCoinsButton::OnClick()
{
    MonetizationManager* ads = MonetizationManager::Instance();
    if (!ads) return;
    ads->OnRewardFinish().Remove({this, &UIGetRewardedCoinsButton::OnRewardedFinished});
    ads->OnRewardFinish().Add({this, &UIGetRewardedCoinsButton::OnRewardedFinished});
    // The ad is requested last, so that a report raised during the call itself would still find
    // the listener.
    ads->ShowRewarded();
}

void UIGetRewardedCoinsButton::OnRewardedFinished(bool success)
{
    MonetizationManager* ads = MonetizationManager::Instance();
    // Disarming comes first: a later report, such as one for an ad started elsewhere, pays nothing
    // here without a new click.
    if (ads) ads->OnRewardFinish().Remove({this, &UIGetRewardedCoinsButton::OnRewardedFinished});
    SetShown(m_Button, false);
    if (ads)
    {
        ads->OnRewardLoaded().Remove({this, &UIGetRewardedCoinsButton::OnRewardedReady});
        ads->OnRewardLoaded().Add({this, &UIGetRewardedCoinsButton::OnRewardedReady});
    }
    // A failed ad leaves the balance alone, but the button has been hidden all the same.
    if (success) Reward();
}

void UIGetRewardedCoinsButton::OnRewardedReady()
{
    SetShown(m_Button, true);
}

void UIGetRewardedCoinsButton::Update()
{
    // The services arrive a few frames into the run, after this button was first shown: it
    // listens for their rewarded ad from then on, so "+25" comes up as soon as one is ready.
    if (m_ListeningForLoads) return;
    MonetizationManager* ads = MonetizationManager::Instance();
    if (!ads) return;
    m_ListeningForLoads = true;
    ads->OnRewardLoaded().Remove({this, &UIGetRewardedCoinsButton::OnRewardedReady});
    ads->OnRewardLoaded().Add({this, &UIGetRewardedCoinsButton::OnRewardedReady});
    // An ad that loaded before the subscription was announced unheard, so the current state is
    // asked for once.
    if (ads->IsRewardedReady()) SetShown(m_Button, true);
}

void UIGetRewardedCoinsButton::Reward()
{
    Coins::Add(m_RewardAmount);
    UIManager::PlayInterfaceSound(&SoundData::RewardSounds);
}
