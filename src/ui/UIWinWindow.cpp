#include "ui/UIWinWindow.h"
#include "audio/SoundData.h"
#include "economy/Coins.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "ui/UICoins.h"
#include "ui/UIManager.h"
#include <glm/gtc/quaternion.hpp>

static const engine::Registrar<UIWinWindow> Registration("UIWinWindow");

void UIWinWindow::Reflect(engine::TypeBuilder<UIWinWindow>& type)
{
    type.Base<UIFinishWindow>()
        .Field("m_CoinAmount", &UIWinWindow::m_CoinAmount, engine::AtLeast(0))
        .Field("m_Coins", &UIWinWindow::m_Coins)
        .Field("m_CoinTemplate", &UIWinWindow::m_CoinTemplate)
        .Field("m_CoinSpawnTransform", &UIWinWindow::m_CoinSpawnTransform);
}

void UIWinWindow::Open()
{
    UIFinishWindow::Open();
    UIManager::PlayInterfaceSound(&SoundData::WinWindowSounds);
    AnimateCoins();
}

void UIWinWindow::OnAutoClose()
{
    if (GameManager* game = GameManager::Instance()) game->NextLevel();
}

void UIWinWindow::CreditCoin()
{
    // Only while the window is up: a coin still flying once the next level is spawned must not
    // pass that one too.
    LevelManager* levels = GetGameObject().ActiveInHierarchy() ? LevelManager::Instance() : nullptr;
    if (levels)
        levels->PayForPass(1);
    else
        Coins::Add(1);
}

namespace
{
/// A coin has landed: it is credited, then put away until the next win (unless something took it
/// already).
struct CoinLanding
{
    engine::Ref<engine::GameObject> Coin;

    void operator()() const
    {
        // The coin flies inside its window (under the spawn point), which keeps the count.
        engine::GameObject* coin = Coin.Get();
        if (UIWinWindow* window = coin ? coin->GetComponentInParent<UIWinWindow>(true) : nullptr)
            window->CreditCoin();
        else
            Coins::Add(1);
        UIManager::PlayInterfaceSound(&SoundData::CoinSounds);
        if (coin) coin->SetActive(false);
    }
};
} // namespace

engine::GameObject* UIWinWindow::TakeCoin(std::size_t index)
{
    engine::Transform& spawn = *m_CoinSpawnTransform;
    // A coin made before that has landed (one still in flight flies on, and a new one takes
    // this place in the shower).
    if (index < m_MadeCoins.size())
        if (engine::GameObject* coin = m_MadeCoins[index].Get();
            coin && !coin->ActiveSelf() && coin->GetTransform().Parent() == &spawn)
        {
            coin->GetTransform().SetPositionAndRotation(spawn.Position(), glm::identity<glm::quat>());
            coin->SetActive(true);
            return coin;
        }
    engine::Template::Placement placement;
    placement.Parent = &spawn;
    placement.Position = spawn.Position();
    placement.Rotation = glm::identity<glm::quat>();
    engine::GameObject* coin = m_CoinTemplate->Instantiate(GetWorld(), placement);
    if (coin && index < m_MadeCoins.size())
        m_MadeCoins[index] = coin;
    else if (coin)
        m_MadeCoins.emplace_back(coin);
    return coin;
}

void UIWinWindow::AnimateCoins()
{
    if (!m_CoinTemplate || !m_CoinSpawnTransform || !m_Coins) return;
    // Read once: coins already in flight keep their target if the label moves.
    const glm::vec3 target = m_Coins->GetTransform().Position();
    // The coins have sat put away since the last win, out of the caches: all of them are asked
    // for at once rather than waited for one after the other.
    GetWorld().PrefetchTrees(m_MadeCoins,
                             [](const engine::Ref<engine::GameObject>& coin) { return coin.Get(); });
    for (int i = 0; i < m_CoinAmount; ++i)
    {
        engine::GameObject* coin = TakeCoin(static_cast<std::size_t>(i));
        if (!coin) continue;
        const float duration = engine::Random::Range(MinCoinFlight, MaxCoinFlight);
        engine::Tween::Move(coin->GetTransform(), target, duration)
            .SetEase(engine::Ease::InBack)
            .OnComplete(engine::Delegate<void()>::FromCallable(CoinLanding{coin}));
    }
}
