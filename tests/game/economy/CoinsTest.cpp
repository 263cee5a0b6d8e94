/*
 * Checks the coin balance against the raw "Coins" entry and the change event. The fixture listens
 * to the event, and each test writes a balance, then compares the stored value with what the
 * listener was told. Writes that are refused or capped still raise the event, with the balance
 * that really holds.
 */
#include "economy/Coins.h"
#include "engine/prefs/Prefs.h"
#include <gtest/gtest.h>
#include <vector>

namespace
{
/// An empty store, with every raise of the balance event recorded with the balance read back
/// inside the listener.
class CoinsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::Prefs::OpenInMemory();
        // The event is static and outlives the fixture, so TearDown has to remove this listener
        // before `this` goes away.
        Coins::OnValueChanged().Add({this, &CoinsTest::OnChanged});
    }
    void TearDown() override
    {
        Coins::OnValueChanged().Remove({this, &CoinsTest::OnChanged});
        engine::Prefs::OpenInMemory();
    }
    void OnChanged(int value)
    {
        m_Raised.push_back(value);
        // Reading back here tells storing before raising apart from raising before storing.
        m_ReadInListener.push_back(Coins::Value());
    }

    std::vector<int> m_Raised;
    std::vector<int> m_ReadInListener;
};
} // namespace

TEST_F(CoinsTest, TheBalanceIsStoredBeforeListenersHearTheNewValue)
{
    EXPECT_EQ(Coins::Value(), 0);
    Coins::SetValue(Coins::Value() + 25);
    Coins::SetValue(Coins::Value() - 10);

    EXPECT_EQ(Coins::Value(), 15);
    EXPECT_EQ(engine::Prefs::GetInt("Coins", -1), 15);
    EXPECT_EQ(m_Raised, (std::vector<int>{25, 15}));
    EXPECT_EQ(m_ReadInListener, m_Raised);
}

TEST_F(CoinsTest, ANegativeWriteKeepsTheBalanceAndStillTellsTheListeners)
{
    // The last value is the smallest int, written as a subtraction because 2147483648 does not fit
    // an int.
    const struct
    {
        int Stored;
        int Written;
    } cases[] = {{0, -1}, {40, -5}, {7, -2147483647 - 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Written);
        // Sets the starting balance in the store directly, without going through SetValue.
        engine::Prefs::SetInt("Coins", c.Stored);
        m_Raised.clear();
        Coins::SetValue(c.Written);
        EXPECT_EQ(Coins::Value(), c.Stored);
        EXPECT_EQ(m_Raised, std::vector<int>{c.Stored});
    }
}

TEST_F(CoinsTest, AStoredNegativeBalanceReadsAsZeroSoEarningCountsAgain)
{
    engine::Prefs::SetInt("Coins", -40); // never written by the game; a damaged or edited file
    EXPECT_EQ(Coins::Value(), 0);
    // Counts from 0 and gives 1; counting from -40 would give -39, a negative write that is
    // refused.
    Coins::Add(1);
    EXPECT_EQ(Coins::Value(), 1);
    EXPECT_EQ(engine::Prefs::GetInt("Coins", -1), 1);
}

TEST_F(CoinsTest, AddingStopsAtAFullPurseAndSpendingBelowZeroIsRefused)
{
    // 2147483640 + 25 would overflow and stops at 2147483647, while 30 - 40 would be -10 and
    // leaves 30 untouched.
    const struct
    {
        int Stored;
        int Added;
        int Expected;
    } cases[] = {
        {2147483647, 1, 2147483647},
        {2147483640, 25, 2147483647},
        {10, 25, 35},
        {100, -40, 60},
        {30, -40, 30},
        {0, -2147483647 - 1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.Stored) + " + " + std::to_string(c.Added));
        engine::Prefs::SetInt("Coins", c.Stored);
        m_Raised.clear();
        Coins::Add(c.Added);
        EXPECT_EQ(Coins::Value(), c.Expected);
        EXPECT_EQ(m_Raised, std::vector<int>{c.Expected});
    }
}
