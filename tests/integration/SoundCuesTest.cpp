// Nothing the player does and nothing the game answers happens in silence: the trace shows a
// sound for each action, from the source it belongs to, and in the very frame of the action
// wherever the trace has a line for the action itself.
#include "Autoplayer.h"
#include "GameRun.h"
#include "Harness.h"
#include "economy/BaseSkinData.h"
#include "economy/Coins.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/sdk/ScriptedAdMediation.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager.h"
#include "services/MonetizationManager.h"
#include "ui/UIShopItem.h"
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace
{
using Stage = GameManager::GameStage;

const char* const Tiles = "Canvas/ShopWindow/Column/Body/SkinPage/Scroll/Content";

/// The trace, read once the run is over.
struct Trace
{
    std::vector<nlohmann::json> Lines;

    std::vector<nlohmann::json> Of(const std::string& kind) const
    {
        std::vector<nlohmann::json> found;
        for (const nlohmann::json& line : Lines)
            if (line["ev"] == kind) found.push_back(line);
        return found;
    }
    /// Sounds whose clip starts with `clip`, from `source`.
    std::vector<nlohmann::json> Sounds(const std::string& clip, const std::string& source) const
    {
        std::vector<nlohmann::json> found;
        for (const nlohmann::json& line : Of("sound"))
            if (line["clip"].get<std::string>().rfind(clip, 0) == 0 && line["source"] == source)
                found.push_back(line);
        return found;
    }
    /// Whether such a sound starts in `frame`.
    bool SoundIn(long frame, const std::string& clip, const std::string& source) const
    {
        for (const nlohmann::json& line : Sounds(clip, source))
            if (line["frame"] == frame) return true;
        return false;
    }
    /// The first such sound at or after `frame`, within `frames`; -1 without one.
    long SoundAfter(long frame, long frames, const std::string& clip, const std::string& source) const
    {
        for (const nlohmann::json& line : Sounds(clip, source))
            if (line["frame"].get<long>() >= frame && line["frame"].get<long>() <= frame + frames)
                return line["frame"].get<long>();
        return -1;
    }
};

long FrameNow(GameRun& run)
{
    (void)run;
    return static_cast<long>(engine::Time::FrameCount());
}

/// A tap on the first tile of the skin page whose item is not bought yet; false without one.
/// The tiles share one name, so the tap goes where the tile shows rather than by its path.
bool TapUnboughtTile(GameRun& run)
{
    engine::GameObject* content = run.World().Find(Tiles);
    if (!content) return false;
    for (const engine::Transform* tile : content->GetTransform().Children())
    {
        const UIShopItem* item = tile->GetGameObject().GetComponent<UIShopItem>();
        if (!item || !item->Skin() || item->Skin()->IsBuyed()) continue;
        const glm::vec2 centre =
            tile->GetGameObject().GetComponent<engine::RectTransform>()->ScreenRect().Center();
        run.Tap(centre.x / static_cast<float>(engine::Screen::Width()),
                1.0f - centre.y / static_cast<float>(engine::Screen::Height()));
        return true;
    }
    return false;
}
} // namespace

TEST(SoundCuesTest, EveryActionAndEveryAnswerIsHeardInTheFrameItHappens)
{
    GameRun run(ScratchFolder("sound-cues"));
    // The rewarded ad is watched to the end and pays.
    run.Ads()->SetDefaultShow(engine::AdKind::Rewarded,
                              {engine::ScriptedAdMediation::ShowOrder::RewardThenClose, 0.5, false});
    run.Run(2.0);

    // A purchase, then one refused for want of coins, in the shop.
    Coins::SetValue(10000);
    ASSERT_TRUE(run.TapObject("Canvas/Menu/ShopButtons/Skins"));
    run.Run(0.5);
    ASSERT_TRUE(TapUnboughtTile(run));
    run.Run(0.5);
    Coins::SetValue(0);
    const long refusedAt = FrameNow(run);
    ASSERT_TRUE(TapUnboughtTile(run));
    run.Run(0.5);
    ASSERT_TRUE(run.TapObject("Canvas/ShopWindow/Column/Header/Close"));
    run.Run(0.5);

    // The rewarded coins.
    ASSERT_TRUE(run.TapObject("Canvas/Menu/RewardedCoins/Button")) << "+25 is up once an ad is ready";
    run.Run(2.0);

    // A star of the rating window.
    MonetizationManager::Instance()->RateInitialization();
    run.Run(0.2);
    const long starAt = FrameNow(run);
    ASSERT_TRUE(run.TapObject("Monetization/PopupCanvas/Popup_Rate/Panel/Stars/Star4"));
    run.Run(1.0);

    // A level won, as a person plays it.
    Autoplayer winner(Autoplayer::Mode::Win, 1);
    winner.AttachToScene();
    for (int frame = 0; frame < 40 * 120; ++frame)
    {
        run.Frame();
        winner.AfterFrame();
        if (!winner.Outcomes().empty() && GameManager::Instance()->Stage() == Stage::Menu) break;
    }
    ASSERT_EQ(winner.Outcomes().size(), 1u);
    ASSERT_EQ(winner.Outcomes()[0].Ending, Autoplayer::End::Won);

    Trace trace{run.Lines()};
    // The crowd under everything, from the start, on its own looping source.
    const auto crowd = trace.Sounds("CrowdLoop", "Crowd");
    ASSERT_EQ(crowd.size(), 1u);
    EXPECT_LE(crowd[0]["frame"].get<long>(), 1);

    // The shop: the purchase in the frame the balance drops, the refusal within a frame of its tap.
    const auto coins = trace.Of("coins");
    bool purchaseHeard = false;
    for (std::size_t i = 1; i < coins.size(); ++i)
        if (coins[i]["value"].get<int>() < coins[i - 1]["value"].get<int>() &&
            coins[i]["value"].get<int>() > 0)
            purchaseHeard = trace.SoundIn(coins[i]["frame"], "Purchase", "Canvas");
    EXPECT_TRUE(purchaseHeard);
    EXPECT_GE(trace.SoundAfter(refusedAt, 20, "Refused", "Canvas"), 0) << "as the tap lets go";

    // The reward in the frame it is paid.
    bool rewardHeard = false;
    for (std::size_t i = 1; i < coins.size(); ++i)
        if (coins[i]["value"].get<int>() == coins[i - 1]["value"].get<int>() + 25)
            rewardHeard = trace.SoundIn(coins[i]["frame"], "Reward", "Canvas");
    EXPECT_TRUE(rewardHeard);
    EXPECT_GE(trace.SoundAfter(starAt, 3, "Star", "Monetization"), 0);

    // The level: the whistle as the run starts, the stroke's swish before the kick, the kick and
    // the keeper's dive in the frame of the kick, the cheer in the frame of the goal, the win
    // window's fanfare as it opens, and one coin sound for every coin that lands.
    const auto dribbling = trace.Of("stage");
    long runStart = -1;
    for (const nlohmann::json& line : dribbling)
        if (line["stage"] == "Dribbling") runStart = line["frame"];
    ASSERT_GE(runStart, 0);
    EXPECT_TRUE(trace.SoundIn(runStart, "Whistle", "Managers"));
    const auto kicks = trace.Of("kick");
    ASSERT_EQ(kicks.size(), 1u);
    const long kick = kicks[0]["frame"];
    EXPECT_GE(trace.SoundAfter(kick - 120, 119, "Swish", "Managers"), 0) << "the stroke, before its kick";
    EXPECT_TRUE(trace.SoundIn(kick, "Kick_", "Managers"));
    EXPECT_TRUE(trace.SoundIn(kick, "Dive", "Goalkeeper"));
    const auto results = trace.Of("goal_result");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(trace.SoundIn(results[0]["frame"], "Cheer", "Managers"));
    long winOpened = -1;
    for (const nlohmann::json& line : trace.Of("window"))
        if (line["name"] == "win" && line["open"] == true) winOpened = line["frame"];
    ASSERT_GE(winOpened, 0);
    EXPECT_TRUE(trace.SoundIn(winOpened, "WinJingle", "Canvas"));
    std::map<long, int> landings;
    std::map<long, int> dings;
    for (const nlohmann::json& line : coins)
        if (line["frame"].get<long>() > winOpened) ++landings[line["frame"]];
    for (const nlohmann::json& line : trace.Sounds("Coin_", "Canvas"))
        ++dings[line["frame"]];
    EXPECT_EQ(landings.size(), dings.size());
    EXPECT_EQ(landings, dings) << "a ding for each coin, in the frame it lands";

    // Every tap on a button is heard: the shop's button, two tiles, its close, +25 and the star,
    // and the winner's taps on the menu's ads' close controls (none here: the ads close at once).
    EXPECT_GE(trace.Sounds("Click", "Canvas").size(), 6u);
}
