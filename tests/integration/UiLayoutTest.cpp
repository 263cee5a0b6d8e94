#include "Autoplayer.h"
#include "GameRun.h"
#include "Harness.h"
#include "UiDump.h"
#include "UiLayoutRules.h"
#include "economy/BaseSkinData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager.h"
#include "ui/UIShopItem.h"
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
struct Shape
{
    int Width;
    int Height;
};

std::string Name(const Shape& shape)
{
    return std::to_string(shape.Width) + "x" + std::to_string(shape.Height);
}

void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << Name(shape);
}

/// From a tall phone to a landscape window, and a square one.
const Shape Shapes[] = {{540, 960},   {1080, 2400}, {1080, 1920}, {1536, 2048},
                        {2048, 1536}, {1920, 1080}, {1200, 1200}};

const char* const ShopPath = "Canvas/ShopWindow";
const char* const AcceptPath = "Monetization/PopupCanvas/Popup_GDPR/Panel/Accept";
const char* const AdClosePath = "AdOverlay/AdBackdrop/AdClose";

UiLayoutRules Rules()
{
    return UiLayoutRules::Load(std::filesystem::path(GOALRUSH_SOURCE_DIR) / "tests/fixtures/ui-layout.json");
}

/// The screen a test asked for, and the portrait phone again afterwards for the tests that follow.
class ScreenSize
{
public:
    explicit ScreenSize(const Shape& shape) { engine::Screen::SetSize(shape.Width, shape.Height); }
    ~ScreenSize() { engine::Screen::SetSize(engine::Screen::DefaultWidth, engine::Screen::DefaultHeight); }
    ScreenSize(const ScreenSize&) = delete;
    ScreenSize& operator=(const ScreenSize&) = delete;
};

/// A data folder that has seen the game before: a level and a balance to start from.
std::filesystem::path PreparedData(const std::string& name, int level, int coins)
{
    const std::filesystem::path data = ScratchFolder(name);
    engine::Prefs::Open(data);
    engine::Prefs::SetInt("SavedLevel", level);
    engine::Prefs::SetInt("Coins", coins);
    engine::Prefs::Close();
    return data;
}

const char* StageName(GameManager::GameStage stage)
{
    switch (stage)
    {
    case GameManager::GameStage::Menu:
        return "menu";
    case GameManager::GameStage::Dribbling:
        return "run";
    case GameManager::GameStage::Kicking:
        return "kicking";
    case GameManager::GameStage::Waiting:
        return "waiting";
    }
    return "?";
}

/// Plays one screen shape through every window, checking the layout whenever what is on screen
/// changes: a window opens or closes, the stage moves on, a notice or button shows.
class LayoutWalk
{
public:
    LayoutWalk(GameRun& run, std::string shape) : m_Run(run), m_Shape(std::move(shape)), m_Rules(Rules()) {}

    /// What is on screen, in words: the stage and every window, notice and optional button up.
    std::string State() const
    {
        engine::World& world = m_Run.World();
        std::string state = StageName(GameManager::Instance()->Stage());
        const auto add = [&](const char* path, const char* name)
        {
            if (world.Find(path)) state += std::string(" + ") + name;
        };
        add("Canvas/TutorialStage2", "shot hint");
        add("Canvas/ShotFlash/Text", "shot flash");
        add("Canvas/Menu/RewardedCoins/Button", "reward button");
        add("Monetization/ShareCanvas/Buttons/LinkCopied", "share notice");
        add("Canvas/WinWindow", "win");
        add("Canvas/LoseWindow", "lose");
        add("Canvas/ShopWindow/Column/Body/SkinPage", "shop players");
        add("Canvas/ShopWindow/Column/Body/BallPage", "shop balls");
        add("Monetization/PopupCanvas/Popup_GDPR", "consent");
        add("Monetization/PopupCanvas/Popup_Rate", "rating");
        add("AdOverlay", "ad");
        add(AdClosePath, "ad close");
        return state;
    }

    /// Checks the layout as it is now, under a name for the faults.
    void Check(const std::string& what)
    {
        m_Seen.insert(what);
        for (std::string& fault : m_Rules.Check(UiDump::Collect(m_Run.World()), m_Shape + " " + what))
            if (m_Faults.insert(fault).second) ADD_FAILURE() << fault;
    }

    /// One frame, then a check if the screen changed or a while has passed (hints and coins
    /// move), then the bot's turn (it acts on what it saw).
    void Frame(Autoplayer* bot = nullptr)
    {
        m_Run.Frame();
        if (const std::string state = State(); state != m_Last || m_Run.Now() >= m_NextCheck)
        {
            m_Last = state;
            m_NextCheck = m_Run.Now() + CheckEvery;
            Check(state);
        }
        if (bot) bot->AfterFrame();
    }

    /// Frames until `done` or `seconds` of the pointer's clock; false on the time-out.
    template <class Done> bool RunUntil(Done done, double seconds, Autoplayer* bot = nullptr)
    {
        const double end = m_Run.Now() + seconds;
        while (!done())
        {
            if (m_Run.Now() > end) return false;
            Frame(bot);
        }
        return true;
    }
    void Run(double seconds)
    {
        RunUntil([] { return false; }, seconds);
    }

    bool Shown(const std::string& path) const { return m_Run.World().Find(path) != nullptr; }
    const std::set<std::string>& Seen() const { return m_Seen; }

    /// Scrolls the page until every tile has been wholly in view, buying each one as it comes.
    void BuyEveryTile(const std::string& page)
    {
        engine::World& world = m_Run.World();
        const std::string scroll = std::string(ShopPath) + "/Column/Body/" + page + "/Scroll";
        ASSERT_NE(world.Find(scroll + "/Content"), nullptr) << scroll;
        const engine::RectTransform* viewport = world.Find(scroll)->GetComponent<engine::RectTransform>();
        std::vector<const BaseSkinData*> items;
        for (const engine::Transform* tile : world.Find(scroll + "/Content")->GetTransform().Children())
            items.push_back(tile->GetGameObject().GetComponent<UIShopItem>()->Skin());
        ASSERT_FALSE(items.empty()) << page;
        for (const BaseSkinData* item : items)
        {
            bool tapped = false;
            for (int attempt = 0; attempt < 12 && !tapped; ++attempt)
            {
                const engine::RectTransform* tile = TileOf(scroll, *item);
                ASSERT_NE(tile, nullptr) << item->Name();
                const engine::Rect view = viewport->ScreenRect();
                const engine::Rect rect = tile->ScreenRect();
                if (rect.Min.y >= view.Min.y - 1 && rect.Max().y <= view.Max().y + 1)
                {
                    TapPixels(rect.Center());
                    tapped = true;
                    break;
                }
                // Down the page (the tile lies lower) means dragging the content up.
                const float step = (rect.Min.y < view.Min.y ? 1.0f : -1.0f) * view.Size.y * 0.4f;
                const glm::vec2 from = view.Center() - glm::vec2(0.0f, step * 0.5f);
                Drag(from, from + glm::vec2(0.0f, step));
            }
            ASSERT_TRUE(tapped) << m_Shape << ": " << item->Name() << " could not be scrolled into view";
            Run(0.3);
            EXPECT_TRUE(item->IsBuyed()) << m_Shape << ": " << item->Name() << " was not bought";
            EXPECT_TRUE(item->IsSelected()) << m_Shape << ": " << item->Name() << " was not selected";
            Check("shop " + page + " after buying " + item->Name());
        }
    }

private:
    const engine::RectTransform* TileOf(const std::string& scroll, const BaseSkinData& item) const
    {
        for (const engine::Transform* tile :
             m_Run.World().Find(scroll + "/Content")->GetTransform().Children())
        {
            const engine::GameObject& object = tile->GetGameObject();
            if (!object.IsDestroyRequested() && object.GetComponent<UIShopItem>()->Skin() == &item)
                return object.GetComponent<engine::RectTransform>();
        }
        return nullptr;
    }
    glm::vec2 Fraction(glm::vec2 pixels) const
    {
        return {pixels.x / static_cast<float>(engine::Screen::Width()),
                1.0f - pixels.y / static_cast<float>(engine::Screen::Height())};
    }
    void TapPixels(glm::vec2 pixels)
    {
        const glm::vec2 at = Fraction(pixels);
        m_Run.Tap(at.x, at.y);
    }
    void Drag(glm::vec2 from, glm::vec2 to)
    {
        m_Run.Drag(Fraction(from), Fraction(to), 0.3);
        Run(1.2);
    }

    /// Seconds between checks while the screen stays the same.
    static constexpr double CheckEvery = 0.25;

    GameRun& m_Run;
    std::string m_Shape;
    double m_NextCheck = 0.0;
    UiLayoutRules m_Rules;
    std::string m_Last;
    std::set<std::string> m_Seen;
    std::set<std::string> m_Faults;
};

class UiLayoutTest : public ::testing::TestWithParam<Shape>
{
};
} // namespace

TEST(UiLayoutRulesTest, PatternsMatchWholeNamesAndAnyDepth)
{
    EXPECT_TRUE(UiLayoutRules::Matches("Canvas/*Window", "Canvas/WinWindow"));
    EXPECT_FALSE(UiLayoutRules::Matches("Canvas/*Window", "Canvas/WinWindow/Panel"));
    EXPECT_TRUE(UiLayoutRules::Matches("Canvas/**", "Canvas/WinWindow/Panel"));
    EXPECT_TRUE(UiLayoutRules::Matches("**/Backdrop", "Backdrop"));
    EXPECT_TRUE(UiLayoutRules::Matches("**/*Backdrop", "AdOverlay/AdBackdrop"));
    EXPECT_FALSE(UiLayoutRules::Matches("**/Backdrop", "Canvas/WinWindow/Backdrop/Edge"));
    EXPECT_TRUE(UiLayoutRules::Matches("Canvas/HUD/**", "Canvas/HUD"));
    EXPECT_FALSE(UiLayoutRules::Matches("Canvas/HUD/**", "Canvas/HUDs"));
}

// Every window of the game at one screen shape: the consent question, the first ad with its
// countdown and its close control, the menu with its notice and its reward button, the shop on
// both pages with every item scrolled to and bought, the run, the kick, the win window with the
// coins counting, the rating window and the lose window.
TEST_P(UiLayoutTest, EveryWindowFitsTheScreenWithNothingInTheWay)
{
    const Shape shape = GetParam();
    const ScreenSize screen(shape);
    // Level 3 first: passing it brings the rating window. Enough coins to buy the whole shop.
    GameRun run(PreparedData("ui-layout-" + Name(shape), 3, 100000), {}, GameRun::Services::Offline);
    LayoutWalk walk(run, Name(shape));

    ASSERT_TRUE(walk.RunUntil([&] { return walk.Shown("Monetization/PopupCanvas/Popup_GDPR"); }, 2.0));
    ASSERT_TRUE(run.TapObject(AcceptPath));
    ASSERT_TRUE(walk.RunUntil([&] { return walk.Shown(AdClosePath); }, 8.0));
    ASSERT_TRUE(run.TapObject(AdClosePath));
    ASSERT_TRUE(walk.RunUntil([&] { return !walk.Shown("AdOverlay"); }, 2.0));

    ASSERT_TRUE(run.TapObject("Monetization/ShareCanvas/Buttons/Share/Button"));
    ASSERT_TRUE(
        walk.RunUntil([&] { return walk.Shown("Monetization/ShareCanvas/Buttons/LinkCopied"); }, 1.0));
    walk.Run(2.0);

    ASSERT_TRUE(run.TapObject("Canvas/Menu/ShopButtons/Skins"));
    ASSERT_TRUE(walk.RunUntil([&] { return walk.Shown(ShopPath); }, 1.0));
    walk.BuyEveryTile("SkinPage");
    ASSERT_TRUE(run.TapObject("Canvas/ShopWindow/Column/Tabs/Balls"));
    ASSERT_TRUE(walk.RunUntil([&] { return walk.Shown("Canvas/ShopWindow/Column/Body/BallPage"); }, 1.0));
    walk.BuyEveryTile("BallPage");
    ASSERT_TRUE(run.TapObject("Canvas/ShopWindow/Column/Header/Close"));
    ASSERT_TRUE(walk.RunUntil([&] { return !walk.Shown(ShopPath); }, 1.0));

    // The bots play as people would from here: they tap through the menu, answer the windows
    // that come up and finish one level each way.
    {
        Autoplayer winner(Autoplayer::Mode::Win, 3);
        winner.AttachToScene();
        const auto menuAgain = [&]
        {
            return !winner.Outcomes().empty() &&
                   GameManager::Instance()->Stage() == GameManager::GameStage::Menu &&
                   !walk.Shown("AdOverlay") && !walk.Shown("Monetization/PopupCanvas/Popup_Rate");
        };
        ASSERT_TRUE(walk.RunUntil(menuAgain, 120.0, &winner)) << Name(shape) << ": the level was not won";
        ASSERT_EQ(winner.Outcomes().front().Ending, Autoplayer::End::Won);
    }
    {
        Autoplayer loser(Autoplayer::Mode::LoseMiss, 4);
        loser.AttachToScene();
        ASSERT_TRUE(walk.RunUntil([&] { return walk.Shown("Canvas/LoseWindow"); }, 120.0, &loser));
        walk.Run(0.5);
    }

    for (const char* state :
         {"menu + consent", "menu + reward button + ad", "menu + reward button + ad + ad close", "menu",
          "menu + reward button + share notice", "menu + reward button + shop players",
          "menu + reward button + shop balls", "run", "kicking + shot hint", "waiting + shot flash",
          "kicking + shot flash", "waiting + win", "menu + reward button", "waiting + lose"})
        EXPECT_TRUE(walk.Seen().contains(state)) << Name(shape) << ": never saw " << state;
    const bool rated =
        std::any_of(walk.Seen().begin(), walk.Seen().end(),
                    [](const std::string& s) { return s.find("rating") != std::string::npos; });
    EXPECT_TRUE(rated) << Name(shape) << ": never saw the rating window";
}

INSTANTIATE_TEST_SUITE_P(Shapes, UiLayoutTest, ::testing::ValuesIn(Shapes),
                         [](const ::testing::TestParamInfo<Shape>& info)
                         { return "Screen" + Name(info.param); });

// A window dragged to another shape: the very next frame is laid out for it, menu and shop alike.
TEST(UiResizeTest, TheLayoutFollowsTheScreenOnTheNextFrame)
{
    const ScreenSize screen(Shapes[0]);
    GameRun run(PreparedData("ui-resize", 1, 0), {}, GameRun::Services::Scripted);
    LayoutWalk walk(run, "resized");
    walk.Run(0.5);
    const UiLayoutRules rules = Rules();
    for (const bool shop : {false, true})
    {
        if (shop)
        {
            ASSERT_TRUE(run.TapObject("Canvas/Menu/ShopButtons/Skins"));
        }
        walk.Run(0.3);
        for (const Shape& shape : Shapes)
        {
            engine::Screen::SetSize(shape.Width, shape.Height);
            walk.Frame();
            walk.Check(Name(shape) + (shop ? " shop" : " menu"));
            // The balance keeps to the top-right corner, a sign that the canvas took the new size.
            const engine::Rect coins =
                run.World().Find("Canvas/Coins")->GetComponent<engine::RectTransform>()->ScreenRect();
            EXPECT_GT(coins.Max().x, 0.95f * static_cast<float>(shape.Width)) << Name(shape);
            EXPECT_GT(coins.Max().y, 0.9f * static_cast<float>(shape.Height)) << Name(shape);
        }
    }
}
