/*
 * Checks the shipped content itself: that the services template validates and is listed in the
 * game scene, that texts, windows and buttons have workable sizes, and that the star buttons carry
 * the right arguments. The fixture opens both popup windows and lays out their canvases before a
 * size is read. The last test stands apart: it needs no world and compares the reward offered in
 * the settings with the amount the canvas's button pays.
 */
#include "ServicesFixture.h"
#include "engine/core/Screen.h"
#include "engine/sdk/AdOverlay.h"
#include "engine/sdk/DesktopAdSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include <fstream>
#include <functional>

namespace
{
/// The shipped services template as a phone shows it, both windows open.
class ServicesContentTest : public servicestest::ServicesFixture
{
protected:
    void SetUp() override
    {
        // Must come before Spawn, because the manager asks for the region as it starts and the
        // base fixture's reply says outside.
        SetRegionReply(servicestest::InsideArea); // the consent window opens
        Spawn({{"pressedFirstButton", false}});
        Frames(2);
        Find("PopupCanvas/Popup_Rate").SetActive(true);
        // Lays both canvases out after the windows are opened, so the sizes read by the tests
        // include them.
        for (const char* canvas : {"PopupCanvas", "ShareCanvas"})
            Find(canvas).GetComponent<engine::Canvas>()->UpdateLayout();
    }

    // Lists the components of one type under a path, the object at the path included and parents
    // before their children. It does not check whether an object is active.
    template <class T> std::vector<T*> All(const char* under) const
    {
        std::vector<T*> found;
        Collect(Find(under).GetTransform(), found);
        return found;
    }
    template <class T> static void Collect(engine::Transform& from, std::vector<T*>& out)
    {
        if (T* c = from.GetGameObject().GetComponent<T>()) out.push_back(c);
        for (engine::Transform* child : from.Children())
            Collect(*child, out);
    }
};
} // namespace

TEST_F(ServicesContentTest, TheTemplateValidatesAndTheGameSceneSpawnsIt)
{
    const auto* prefab = m_Assets.Load<engine::Template>("Prefabs/Services");
    ASSERT_NE(prefab, nullptr);
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // problems found.
    EXPECT_EQ(prefab->Validate(), std::vector<std::string>{});
    const auto scene = nlohmann::json::parse(
        std::ifstream(std::filesystem::path(GOALRUSH_SOURCE_DIR) / "content/Scenes/Game.json"));
    // One matching reference anywhere in the scene is enough. Objects without components fall back
    // to an empty array and are passed over.
    bool spawned = false;
    for (const auto& object : scene["objects"])
        for (const auto& component : object.value("components", nlohmann::json::array()))
            if (component["type"] == "MonetizationInitializer")
                for (const auto& prefabRef : component["m_ObjectsToSpawn"])
                    spawned |= prefabRef["asset"] == "Prefabs/Services";
    EXPECT_TRUE(spawned);
}

TEST_F(ServicesContentTest, EveryTextFitsItsBoxAndEveryWindowFitsThePhoneScreen)
{
    for (const char* window : {"PopupCanvas/Popup_GDPR", "PopupCanvas/Popup_Rate", "ShareCanvas/Buttons"})
    {
        for (engine::TextLabel* label : All<engine::TextLabel>(window))
        {
            SCOPED_TRACE(label->GetGameObject().Path());
            const glm::vec2 box =
                label->GetGameObject().GetComponent<engine::RectTransform>()->GetRect().Size;
            const glm::vec2 text = label->PreferredSize();
            // The half unit allows for rounding. Height is checked for every label but width only
            // for those that do not wrap, since wrapping text grows downwards instead.
            EXPECT_LE(text.y, box.y + 0.5f);
            if (!label->Wrap())
            {
                EXPECT_LE(text.x, box.x + 0.5f);
            }
            EXPECT_GE(label->FontSize(), 40.0f) << "readable on a phone";
        }
        // Containers are checked along with visible parts, so an oversized but empty parent fails
        // too.
        for (engine::RectTransform* rect : All<engine::RectTransform>(window))
        {
            SCOPED_TRACE(rect->GetGameObject().Path());
            const engine::Rect onScreen = rect->ScreenRect();
            EXPECT_GE(onScreen.Min.x, -0.5f);
            EXPECT_GE(onScreen.Min.y, -0.5f);
            EXPECT_LE(onScreen.Max().x, static_cast<float>(engine::Screen::Width()) + 0.5f);
            EXPECT_LE(onScreen.Max().y, static_cast<float>(engine::Screen::Height()) + 0.5f);
        }
    }
}

TEST_F(ServicesContentTest, ButtonsAreBigEnoughToTapAndTheStarsCallTheManager)
{
    for (engine::Button* button : All<engine::Button>("PopupCanvas"))
    {
        SCOPED_TRACE(button->GetGameObject().Path());
        const glm::vec2 size = button->GetGameObject().GetComponent<engine::RectTransform>()->GetRect().Size;
        // The shorter side decides: a button of 300 by 80 would fail.
        EXPECT_GE(std::min(size.x, size.y), 100.0f);
    }
    for (int star = 1; star <= 5; ++star)
    {
        const engine::Button& button =
            ButtonAt("PopupCanvas/Popup_Rate/Panel/Stars/Star" + std::to_string(star));
        // The authored calls are inspected, not clicked. The argument is text, so star 3 must
        // carry "3".
        ASSERT_EQ(button.Calls().size(), 1u);
        EXPECT_TRUE(button.Calls()[0].IsBound());
        EXPECT_EQ(button.Calls()[0].Argument, std::to_string(star));
    }
    EXPECT_GT(Find("PopupCanvas").GetComponent<engine::Canvas>()->SortingOrder(), 0);
    EXPECT_LT(Find("ShareCanvas").GetComponent<engine::Canvas>()->SortingOrder(), 0)
        << "under the game's own canvas, so its windows and the shop cover the share buttons";
}

// The desktop's rewarded ad says what it pays; the "+25" button is what pays it: the two agree.
TEST(ServicesSettingsTest, TheRewardedAdOffersWhatTheRewardButtonPays)
{
    const std::filesystem::path content = std::filesystem::path(GOALRUSH_SOURCE_DIR) / "content";
    const nlohmann::json services = nlohmann::json::parse(std::ifstream(content / "Settings/Services.json"));
    const nlohmann::json canvas = nlohmann::json::parse(std::ifstream(content / "Prefabs/UI/Canvas.json"));
    int paid = 25; // the button's own default, unless the canvas authors another
    // A std::function, because the lambda has to call itself through the captured name. If several
    // buttons author an amount, the last one visited wins.
    const std::function<void(const nlohmann::json&)> find = [&](const nlohmann::json& node)
    {
        for (const nlohmann::json& component : node.value("components", nlohmann::json::array()))
            if (component["type"] == "UIGetRewardedCoinsButton" && component.contains("m_RewardAmount"))
                paid = component["m_RewardAmount"];
        for (const nlohmann::json& child : node.value("children", nlohmann::json::array()))
            find(child);
    };
    find(canvas);
    const engine::DesktopAdSettings ads =
        engine::DesktopAdSettings::FromJson(services["desktopAds"], "Services.json");
    EXPECT_EQ(ads.Reward.Amount, paid);
    EXPECT_EQ(ads.Reward.Label, "coins");
    // The literal fixes the amount at 25 as well, so changing what the button pays means changing
    // this line along with the settings.
    EXPECT_EQ(engine::AdOverlay::RewardOffer(ads.Reward), "Watch to the end: +25 coins");
}
