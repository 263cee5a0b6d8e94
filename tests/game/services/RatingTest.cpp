/*
 * Exercises the rating window of the services template: the star buttons, the close button, the
 * delayed closing and the rule that a player who has rated is not asked again. Open spawns the
 * manager, lets it start up and calls RateInitialization. Clicks then go through the template's
 * own buttons, and the results are read from the object tree, the preferences and the recorded
 * store addresses.
 */
#include "ServicesFixture.h"
#include "engine/ui/Canvas.h"

namespace
{
constexpr const char* StorePage = "https://play.google.com/store/apps/details?id=com.goalrush.test";
constexpr const char* Window = "PopupCanvas/Popup_Rate";

/// The services up and running, with the rating window brought up as its trigger would.
class RatingTest : public servicestest::ServicesFixture
{
protected:
    MonetizationManager& Open()
    {
        MonetizationManager& manager = Spawn({{"pressedFirstButton", false}});
        Frames(6);
        manager.RateInitialization();
        return manager;
    }
    bool WindowOpen() const { return Find(Window).ActiveInHierarchy(); }
    // Reads each star's own active flag rather than its state in the hierarchy, so the answer does
    // not depend on the window being open.
    std::vector<bool> LitStars() const
    {
        std::vector<bool> lit;
        for (int star = 1; star <= 5; ++star)
            lit.push_back(
                Find(std::string(Window) + "/Panel/Stars/Star" + std::to_string(star) + "/Lit").ActiveSelf());
        return lit;
    }
};

struct StarCase
{
    const char* Name;
    int Rate;
    std::vector<bool> Lit;
};
void PrintTo(const StarCase& c, std::ostream* out)
{
    *out << c.Name;
}

class RatingStarsTest : public RatingTest, public ::testing::WithParamInterface<StarCase>
{
};
} // namespace

TEST_P(RatingStarsTest, AnyStarLightsThatManyOpensTheStorePageAndClosesTheWindowHalfASecondLater)
{
    const StarCase& c = GetParam();
    MonetizationManager& manager = Open();
    ASSERT_TRUE(WindowOpen());
    // Only ratings 1 to 5 have a button, so zero goes straight to the manager. It lights no star
    // but still opens the store page and marks the app as rated.
    if (c.Rate >= 1)
        ButtonAt(std::string(Window) + "/Panel/Stars/Star" + std::to_string(c.Rate)).Click();
    else
        manager.RateApplication(c.Rate);

    EXPECT_EQ(LitStars(), c.Lit);
    EXPECT_EQ(engine::OpenURL::Opened(), std::vector<std::string>{StorePage});
    EXPECT_EQ(engine::Prefs::GetInt("isAppRated"), 1);
    EXPECT_TRUE(Logged(StorePage));
    // Brackets the half second, which is 60 frames: the window is still open after 54 and closed
    // after 66.
    Seconds(0.45);
    EXPECT_TRUE(WindowOpen());
    Seconds(0.1);
    EXPECT_FALSE(WindowOpen());
}

INSTANTIATE_TEST_SUITE_P(Stars, RatingStarsTest,
                         ::testing::Values(StarCase{"Three", 3, {true, true, true, false, false}},
                                           StarCase{"One", 1, {true, false, false, false, false}},
                                           StarCase{"Five", 5, {true, true, true, true, true}},
                                           StarCase{"None", 0, {false, false, false, false, false}}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(RatingTest, AFewerStarChoiceDimsTheStarsLitBefore)
{
    Open();
    ButtonAt(std::string(Window) + "/Panel/Stars/Star4").Click();
    // No frame runs between the clicks, so the window has not closed yet. Stars 3 and 4 must go
    // dark again.
    ButtonAt(std::string(Window) + "/Panel/Stars/Star2").Click();
    EXPECT_EQ(LitStars(), (std::vector<bool>{true, true, false, false, false}));
}

TEST_F(RatingTest, TheCloseButtonHidesTheWindowAtOnceWithoutRating)
{
    Open();
    EXPECT_TRUE(Logged("isAppRated False"));
    ButtonAt(std::string(Window) + "/Panel/Close").Click();
    // Checked without stepping a frame, so the hiding cannot depend on the delay used after a
    // rating.
    EXPECT_FALSE(WindowOpen());
    EXPECT_TRUE(engine::OpenURL::Opened().empty());
    EXPECT_EQ(engine::Prefs::GetInt("isAppRated"), 0);
}

TEST_F(RatingTest, APlayerWhoHasRatedIsNotAskedAgain)
{
    MonetizationManager& manager = Open();
    ButtonAt(std::string(Window) + "/Panel/Stars/Star5").Click();
    Seconds(1);
    ASSERT_FALSE(WindowOpen());
    // Asks again on the same manager; the stored isAppRated value of 1 is what keeps the window
    // hidden.
    manager.RateInitialization();
    EXPECT_TRUE(Logged("isAppRated True"));
    EXPECT_FALSE(WindowOpen());
}

TEST_F(RatingTest, TheWindowStartsHiddenAndAboveTheGameCanvas)
{
    Spawn();
    Frames(6);
    EXPECT_FALSE(WindowOpen());
    const engine::Canvas* canvas = Find("PopupCanvas").GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_GT(canvas->SortingOrder(), 0);
}
