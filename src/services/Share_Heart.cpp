/*
 * Wires two buttons to their actions and fills two counters with random numbers when the component
 * starts. The heart button opens the store page at once. The share button starts a coroutine that
 * hands the message to the Android chooser, to the engine's share sheet or, if that does not open,
 * to the clipboard, and then waits for the focus. isProcessing blocks a second request meanwhile,
 * and isFocus, set by the focus callback, lets the coroutine finish.
 */
#include "services/Share_Heart.h"
#include "engine/app/AndroidBridge.h"
#include "engine/app/AndroidJavaClass.h"
#include "engine/app/AndroidJavaObject.h"
#include "engine/app/Clipboard.h"
#include "engine/app/OpenURL.h"
#include "engine/app/ShareSheet.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "services/MonetizationManager.h"

static const engine::Registrar<Share_Heart> Registration("Share_Heart");

void Share_Heart::Reflect(engine::TypeBuilder<Share_Heart>& type)
{
    type.Field("share_subject", &Share_Heart::share_subject)
        .Field("share_msg", &Share_Heart::share_msg)
        .Field("heartButton", &Share_Heart::heartButton)
        .Field("shareButton", &Share_Heart::shareButton)
        .Field("heart_Count", &Share_Heart::heart_Count)
        .Field("share_Count", &Share_Heart::share_Count)
        .Field("m_CopiedNotice", &Share_Heart::m_CopiedNotice)
        .Operation<&Share_Heart::RateMarket>("RateMarket")
        .Operation<&Share_Heart::ShareText>("ShareText");
}

void Share_Heart::Start()
{
    if (engine::Button* button = heartButton.Get()) button->OnClick().Add({this, &Share_Heart::RateMarket});
    // The number is drawn afresh at Start and is neither stored nor changed by a click.
    if (engine::TextLabel* label = heart_Count.Get())
        label->SetText(std::to_string(engine::Random::Range(1000, 2000)));
    if (engine::Button* button = shareButton.Get()) button->OnClick().Add({this, &Share_Heart::ShareText});
    if (engine::TextLabel* label = share_Count.Get())
        label->SetText(std::to_string(engine::Random::Range(500, 1000)));
}

void Share_Heart::OnDestroy()
{
    if (engine::Button* button = heartButton.Get())
        button->OnClick().Remove({this, &Share_Heart::RateMarket});
    if (engine::Button* button = shareButton.Get()) button->OnClick().Remove({this, &Share_Heart::ShareText});
}

void Share_Heart::OnApplicationFocus(bool focused)
{
    isFocus = focused;
}

void Share_Heart::RateMarket()
{
    const std::string page = MonetizationManager::StorePageLink();
    if (MonetizationManager* manager = MonetizationManager::Instance())
        manager->OpenUrl(page);
    else
        engine::OpenURL::Open(page);
    engine::Log::Debug(page);
}

std::string Share_Heart::ShareMessage() const
{
    // No separator is added, so a space wanted before the address must end share_msg.
    return share_msg + MonetizationManager::StorePageLink();
}

void Share_Heart::ShareText()
{
    if (isProcessing) return;
    StartCoroutine(ShareTextInAnroid());
}

engine::Routine Share_Heart::ShareTextInAnroid()
{
    isProcessing = true;
    if (engine::AndroidBridge::Current().IsDevice())
        ShareThroughAndroid();
    else if (!engine::ShareSheet::Open(ShareMessage()))
    {
        engine::Clipboard::SetText(ShareMessage());
        // A notice still counting down is cancelled first. With shares at 0 s and 1 s, the old
        // timer would otherwise hide the notice at 1.5 s; restarted, it stays until 2.5 s.
        if (m_NoticeRoutine) StopCoroutine(m_NoticeRoutine);
        m_NoticeRoutine = StartCoroutine(ShowCopiedNotice());
    }
    // The share sheet takes the focus; the request is over once the game has it back.
    co_await engine::NextFrame{};
    // The frame waited above gives the loss of focus time to arrive; isFocus could otherwise still
    // be true and end the request at once. If the focus never left, as with a clipboard copy, this
    // passes straight away.
    co_await engine::WaitUntil{[this] { return isFocus; }};
    isProcessing = false;
}

void Share_Heart::ShareThroughAndroid() const
{
    const engine::AndroidJavaClass intentClass("android.content.Intent");
    const engine::AndroidJavaObject intent("android.content.Intent");
    // Each of these calls fills this same Intent and returns it, so the returned object can be
    // dropped.
    intent.Call<engine::AndroidJavaObject>("setAction", intentClass.GetStatic<std::string>("ACTION_SEND"));
    intent.Call<engine::AndroidJavaObject>("setType", "text/plain");
    intent.Call<engine::AndroidJavaObject>("putExtra", intentClass.GetStatic<std::string>("EXTRA_SUBJECT"),
                                           share_subject);
    intent.Call<engine::AndroidJavaObject>("putExtra", intentClass.GetStatic<std::string>("EXTRA_TEXT"),
                                           ShareMessage());
    const engine::AndroidJavaClass player(engine::AndroidBridge::PlayerClass);
    const auto activity = player.GetStatic<engine::AndroidJavaObject>("currentActivity");
    const auto chooser =
        intentClass.CallStatic<engine::AndroidJavaObject>("createChooser", intent, "Share your high score");
    activity.Call("startActivity", chooser);
}

engine::Routine Share_Heart::ShowCopiedNotice()
{
    engine::GameObject* notice = m_CopiedNotice.Get();
    if (!notice) co_return;
    notice->SetActive(true);
    co_await engine::WaitSeconds{CopiedNoticeSeconds};
    // The reference is read again because the object may have been destroyed during the wait.
    if (engine::GameObject* stillThere = m_CopiedNotice.Get()) stillThere->SetActive(false);
    // An empty handle tells the next share that there is no countdown to stop.
    m_NoticeRoutine = {};
}
