/*
 * Checks how booleans and dates are laid over the integer and string entries of the preference
 * store. The tests write through the helpers and read the raw entry, or plant a raw entry and read
 * it through the helpers, so both directions of the format are fixed. The fixture opens an
 * in-memory store around each test, which keeps keys from leaking between them. The calendar test
 * needs no store and therefore stands outside the fixture.
 */
#include "core/PreferencesUtils.h"
#include "engine/prefs/Prefs.h"
#include <gtest/gtest.h>
#include <string>

using engine::Prefs;

class PreferencesUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override { Prefs::OpenInMemory(); }
    void TearDown() override { Prefs::OpenInMemory(); }
};

TEST_F(PreferencesUtilsTest, BoolIsTrueOnlyForExactlyOne)
{
    PreferencesUtils::SetBool("IsBuyed_Rook", true);
    EXPECT_EQ(Prefs::GetInt("IsBuyed_Rook"), 1);
    EXPECT_TRUE(PreferencesUtils::GetBool("IsBuyed_Rook", false));

    PreferencesUtils::SetBool("IsBuyed_Rook", false);
    // The raw default of -1 differs from 0, so this proves that false is written as an entry and
    // not left out.
    EXPECT_EQ(Prefs::GetInt("IsBuyed_Rook", -1), 0);
    EXPECT_FALSE(PreferencesUtils::GetBool("IsBuyed_Rook", true));

    EXPECT_TRUE(PreferencesUtils::GetBool("Missing", true));
    EXPECT_FALSE(PreferencesUtils::GetBool("Missing", false));

    // An integer entry other than 1 reads as false even when the default is true; the default
    // covers missing and non-integer entries.
    for (const int stored : {2, -1, 100})
    {
        Prefs::SetInt("Other", stored);
        EXPECT_FALSE(PreferencesUtils::GetBool("Other", true)) << stored;
    }
    Prefs::SetString("Text", "1");
    EXPECT_TRUE(PreferencesUtils::GetBool("Text", true)) << "a string entry reads as the default";
}

TEST_F(PreferencesUtilsTest, DateTimeIsStoredAsDecimalTicks)
{
    const DateTime saved(2024, 2, 29, 13, 45, 10, DateTimeKind::Utc);
    PreferencesUtils::SetDateTime("LastBonus", saved);

    EXPECT_EQ(Prefs::GetString("LastBonus"), std::to_string(saved.Ticks()));
    const DateTime read = PreferencesUtils::GetDateTime("LastBonus", DateTime(1, 1, 1));
    EXPECT_EQ(read.Ticks(), saved.Ticks());
    EXPECT_EQ(read.Kind(), DateTimeKind::Unspecified) << "the kind is not stored";
}

TEST_F(PreferencesUtilsTest, DateTimeParsesWholeNumbersOnly)
{
    const DateTime fallback(2000, 1, 1);
    // Marks the cases that must yield the fallback; -1 is free for this because no accepted case
    // has negative ticks.
    constexpr long long Default = -1;
    struct Case
    {
        const char* Stored; // nullptr: no entry
        long long ExpectedTicks;
    };
    // Outer whitespace and a single sign are accepted, and the value must lie between 0 and
    // MaxTicks: 3155378975999999999 is taken, one more gives the fallback.
    const Case cases[] = {
        {" 42 ", 42},
        {"\t42\n", 42},
        {"+42", 42},
        {"0", 0},
        {"-0", 0},
        {"3155378975999999999", DateTime::MaxTicks},
        {"3155378976000000000", Default},
        {"-1", Default},
        {"99999999999999999999", Default},
        {"abc", Default},
        {"1.5", Default},
        {"4 2", Default},
        {"42x", Default},
        {"+-42", Default},
        {"+", Default},
        {"-", Default},
        {"   ", Default},
        {"", Default},
        {nullptr, Default},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Stored ? std::string("\"") + c.Stored + "\"" : std::string("no entry"));
        // Without this the nullptr case would read the entry left by the case before it.
        Prefs::DeleteKey("Stamp");
        if (c.Stored) Prefs::SetString("Stamp", c.Stored);
        const DateTime read = PreferencesUtils::GetDateTime("Stamp", fallback);
        EXPECT_EQ(read.Ticks(), c.ExpectedTicks == Default ? fallback.Ticks() : c.ExpectedTicks);
    }

    Prefs::SetInt("Stamp", 42);
    EXPECT_EQ(PreferencesUtils::GetDateTime("Stamp", fallback), fallback) << "an integer entry is not a date";
}

TEST(PreferencesUtilsDateTimeTest, CalendarFieldsGiveTicksSinceYearOne)
{
    struct Case
    {
        DateTime Date;
        long long Ticks;
    };
    // A tick is 100 ns, so one second gives 10'000'000. 1970 begins 719162 days after year one,
    // and 719162 * 864'000'000'000 is the value expected.
    const Case cases[] = {
        {DateTime(1, 1, 1), 0},
        {DateTime(1, 1, 1, 0, 0, 1), 10'000'000},
        {DateTime(1970, 1, 1), 621'355'968'000'000'000},
        {DateTime(2000, 3, 1), 630'874'656'000'000'000},
        {DateTime(2024, 2, 29, 12, 30, 15), 638'448'066'150'000'000},
        {DateTime(9999, 12, 31, 23, 59, 59), 3'155'378'975'990'000'000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Date.Ticks(), c.Ticks);
    EXPECT_EQ(DateTime(5, DateTimeKind::Local), DateTime(5, DateTimeKind::Utc))
        << "equality ignores the kind";
}
