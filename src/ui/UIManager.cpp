#include "ui/UIManager.h"
#include "audio/SoundData.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "services/MonetizationManager.h"
#include "ui/UICoins.h"
#include "ui/UILoseWindow.h"
#include "ui/UIShopWindow.h"
#include "ui/UIWinWindow.h"

static const engine::Registrar<UIManager> Registration("UIManager");

void UIManager::Reflect(engine::TypeBuilder<UIManager>& type)
{
    type.Field("m_TutorialStage1", &UIManager::m_TutorialStage1)
        .Field("m_TutorialStage2", &UIManager::m_TutorialStage2)
        .Field("m_Menu", &UIManager::m_Menu)
        .Field("m_WinWindow", &UIManager::m_WinWindow)
        .Field("m_LoseWindow", &UIManager::m_LoseWindow)
        .Field("m_ShopWindow", &UIManager::m_ShopWindow)
        .Field("m_CoinsUI", &UIManager::m_CoinsUI);
}

namespace
{
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown)
{
    if (object) object->SetActive(shown);
}
} // namespace

void UIManager::Awake()
{
    Singleton::Awake();
    SetShown(m_TutorialStage2, false);
    // Added to the stage machine's first listeners: what the UI resets for a stage must not undo
    // what a gameplay listener shows for it (the kick controller's hint on Kicking), whichever of
    // the two the scene happens to create first.
    if (GameManager* game = GameManager::Instance())
        game->OnStageChangedFirst().Add({this, &UIManager::OnStageChanged});
    engine::Application::OnBack().Add({this, &UIManager::OnBack});
    engine::Button::OnAnyClick().Add({this, &UIManager::OnAnyButtonClicked});
}

void UIManager::PlayInterfaceSound(const AudioClipSet& (SoundData::*set)() const)
{
    UIManager* ui = Instance();
    if (engine::AudioSource* source = ui ? ui->GetComponent<engine::AudioSource>() : nullptr)
        GameManager::PlaySound(set, source);
}

void UIManager::OnAnyButtonClicked()
{
    PlayInterfaceSound(&SoundData::ClickSounds);
}

void UIManager::OnBack()
{
    // An ad closes only by its own control, and the consent question waits for its answer.
    MonetizationManager* services = MonetizationManager::Instance();
    if (services && (services->IsShowingAd() || services->IsConsentWindowOpen())) return;
    // Otherwise the back key closes the window on top (the rating window sits over the shop)...
    if (services && services->IsRateWindowOpen())
    {
        services->CloseRateWindow();
        return;
    }
    if (UIShopWindow* shop = ShopWindow(); shop && shop->GetGameObject().ActiveInHierarchy())
    {
        shop->Close();
        return;
    }
    // ...and only from the bare start menu does it leave the game; mid-run it does nothing.
    const GameManager* game = GameManager::Instance();
    if (game && game->Stage() == GameManager::GameStage::Menu) engine::Application::Quit();
}

void UIManager::OnDestroy()
{
    Singleton::OnDestroy();
    engine::Application::OnBack().Remove({this, &UIManager::OnBack});
    engine::Button::OnAnyClick().Remove({this, &UIManager::OnAnyButtonClicked});
    if (GameManager* game = GameManager::Instance())
        game->OnStageChangedFirst().Remove({this, &UIManager::OnStageChanged});
}

void UIManager::Update()
{
    CheckStart();
}

void UIManager::ShowFinishWindow(bool isWin)
{
    m_OnFinishWindowRequested.Invoke(isWin);
    UIFinishWindow* window = isWin ? static_cast<UIFinishWindow*>(m_WinWindow.Get()) : m_LoseWindow.Get();
    if (window) window->Open();
}

void UIManager::OnStageChanged(GameManager::GameStage stage)
{
    if (stage == GameManager::GameStage::Menu)
    {
        SetShown(m_TutorialStage1, true);
        SetShown(m_Menu, true);
        SetShown(m_TutorialStage2, false);
    }
    else
    {
        SetShown(m_TutorialStage1, false);
        SetShown(m_TutorialStage2, false);
        SetShown(m_Menu, false);
    }
    if (m_LoseWindow) m_LoseWindow->Close();
    if (m_WinWindow) m_WinWindow->Close();
}

void UIManager::CheckStart()
{
    GameManager* game = GameManager::Instance();
    if (!game || game->Stage() != GameManager::GameStage::Menu) return;
    // Only the frame of the press counts, so a finger still down from the last level does not
    // start this one.
    if (!engine::Input::GetMouseButtonDown(0)) return;
    const int pointer = engine::Input::TouchCount() == 0 ? engine::InputEvent::MousePointer : 0;
    if (GetWorld().Extension<engine::EventSystem>().IsPointerOverGameObject(pointer)) return;
    OnClickStart();
}

void UIManager::OnClickStart()
{
    if (GameManager* game = GameManager::Instance()) game->StartLevel();
}
