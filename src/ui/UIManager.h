#pragma once
#include "core/Singleton.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/GameManager.h"

namespace engine
{
class AudioSource;
}
struct AudioClipSet;
class SoundData;
class UICoins;
class UILoseWindow;
class UIShopWindow;
class UIWinWindow;

/// The scene's UI singleton: shows the start menu and the first hint while a level waits for its
/// tap, starts the level on a tap outside the UI, hides them once play begins, and opens the
/// result window at the end of a level. It also hands out the shop window and the coin label.
class UIManager : public Singleton<UIManager>
{
public:
    /// Opens the win window for true, the lose window for false.
    void ShowFinishWindow(bool isWin);

    /// Raised by every `ShowFinishWindow` with its argument, for observers of the end of a level.
    engine::Event<bool>& OnFinishWindowRequested() { return m_OnFinishWindowRequested; }

    /// The first tutorial hint, shown while the stage is `Menu`.
    engine::GameObject* TutorialStage1() const { return m_TutorialStage1.Get(); }
    /// The second tutorial hint: the kick controller shows it on entering `Kicking`.
    engine::GameObject* TutorialStage2() const { return m_TutorialStage2.Get(); }
    /// The start menu, shown while the stage is `Menu`.
    engine::GameObject* Menu() const { return m_Menu.Get(); }
    UIWinWindow* WinWindow() const { return m_WinWindow.Get(); }
    UILoseWindow* LoseWindow() const { return m_LoseWindow.Get(); }
    UIShopWindow* ShopWindow() const { return m_ShopWindow.Get(); }
    /// The HUD's coin label.
    UICoins* CoinsUI() const { return m_CoinsUI.Get(); }

    /// Plays one of the sound data's sets for the interface (a tap, a coin, a window) on the
    /// canvas's own audio source, which a level change does not silence. Nothing without a UI
    /// manager, sound data or source.
    static void PlayInterfaceSound(const AudioClipSet& (SoundData::*set)() const);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<UIManager>& type);

private:
    void OnStageChanged(GameManager::GameStage stage);
    /// Starts the level on the frame of a fresh primary press in `Menu` that is not over the UI.
    void CheckStart();
    /// Escape or the phone's back key.
    void OnBack();
    void OnClickStart();
    /// Any button anywhere: its tap is heard.
    void OnAnyButtonClicked();

    engine::Ref<engine::GameObject> m_TutorialStage1;
    engine::Ref<engine::GameObject> m_TutorialStage2;
    engine::Ref<engine::GameObject> m_Menu;
    engine::Ref<UIWinWindow> m_WinWindow;
    engine::Ref<UILoseWindow> m_LoseWindow;
    engine::Ref<UIShopWindow> m_ShopWindow;
    engine::Ref<UICoins> m_CoinsUI;
    engine::Event<bool> m_OnFinishWindowRequested;
};
