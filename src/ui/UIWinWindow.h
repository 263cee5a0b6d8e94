#pragma once
#include "engine/core/Ref.h"
#include "ui/UIFinishWindow.h"
#include <vector>

namespace engine
{
class GameObject;
class Template;
class Transform;
} // namespace engine
class UICoins;

/// The window after a won level: it flies coins from its spawn point into the HUD's coin label,
/// crediting one coin as each lands, and moves on to the next level when it closes itself. A coin
/// that has landed is put away rather than destroyed, and flies again at the next win: opening
/// the window builds nothing after the first time.
class UIWinWindow : public UIFinishWindow
{
public:
    static constexpr int DefaultCoinAmount = 25;
    /// Each coin's flight takes a duration drawn from this range (both ends included).
    static constexpr float MinCoinFlight = 0.5f;
    static constexpr float MaxCoinFlight = 1.75f;

    void Open() override;
    void OnAutoClose() override;
    /// One coin has landed: +1 on the balance; while the window is up, the level's advance is
    /// saved with the first one, in the same transaction.
    void CreditCoin();

    static void Reflect(engine::TypeBuilder<UIWinWindow>& type);

private:
    void AnimateCoins();
    /// A coin at the spawn point, ready to fly: the `index`-th one put away, else a new one.
    engine::GameObject* TakeCoin(std::size_t index);

    /// Coins flown and credited per win.
    int m_CoinAmount = DefaultCoinAmount;
    /// The label the coins fly to.
    engine::Ref<UICoins> m_Coins;
    /// One flying coin, a UI image.
    const engine::Template* m_CoinTemplate = nullptr;
    /// Where the coins appear, and their parent while they fly.
    engine::Ref<engine::Transform> m_CoinSpawnTransform;
    /// Every coin made so far, in the order made (which is their order under the spawn point).
    std::vector<engine::Ref<engine::GameObject>> m_MadeCoins;
};
