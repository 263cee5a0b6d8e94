/*
 * Runs a table of addresses through the permission check and the opener, then compares the
 * recorded list with the permitted rows in table order. Launching is switched off first, so the
 * record stands in for a browser. That record is shared static state and is cleared before and
 * after.
 */
#include "engine/app/OpenURL.h"
#include "engine/core/Log.h"
#include <gtest/gtest.h>

using namespace engine;

TEST(OpenURL, OpensWebAndStoreAddressesOnlyAndRecordsThem)
{
    struct Case
    {
        const char* Url;
        bool Allowed;
    };
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=com.goalrush.game", true},
        {"http://example.test/privacy", true},
        {"HTTPS://EXAMPLE.TEST/", true},
        {"market://details?id=com.goalrush.game", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;end", false},
        {"mailto:someone@example.test", false},
        {"ftp://example.test/", false},
        {"--help", false},
        {"-x https://example.test/", false},
        {"https:", false},
        {"market:", false},
        {"example.test", false},
        {"", false},
        {"https://example.test/a b", false},
        {"https://example.test/\n--new-window", false},
        {"https://example.test/$(reboot)", true}, // harmless: no shell ever reads it
    };
    Log::SetEchoToStderr(false);
    OpenURL::SetLaunchesOpener(false);
    OpenURL::ClearOpened();
    std::vector<std::string> expected;
    // A permitted address must be recorded once and exactly as written, capitals included.
    // IsAllowed must record nothing itself, or the lists compared below would differ in length.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Url);
        EXPECT_EQ(OpenURL::IsAllowed(c.Url), c.Allowed);
        EXPECT_EQ(OpenURL::Open(c.Url), c.Allowed);
        if (c.Allowed) expected.emplace_back(c.Url);
    }
    EXPECT_EQ(OpenURL::Opened(), expected);
    OpenURL::ClearOpened();
    Log::SetEchoToStderr(true);
}
