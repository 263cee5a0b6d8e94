/*
 * Checks that asking twice for one key yields the same attribution instance, another key a
 * different one, and that connecting passes on the store type set beforehand. The instances and
 * the connect event are static state, so the test resets them before and after.
 */
#include "engine/sdk/Attribution.h"
#include "engine/sdk/DesktopAttribution.h"
#include <gtest/gtest.h>

using namespace engine;

TEST(Attribution, TheDesktopInstanceForAKeyRecordsItsConnectionWithTheStoreType)
{
    Attribution::Reset();
    std::vector<AppStoreType> connects;
    struct Listener
    {
        std::vector<AppStoreType>* Out;
        void Connected(AppStoreType type) { Out->push_back(type); }
    } listener{&connects};
    Attribution::OnConnect().Add({&listener, &Listener::Connected});

    Attribution& instance = Attribution::GetInstance("KEY1");
    EXPECT_EQ(&instance, &Attribution::GetInstance("KEY1"));
    EXPECT_NE(&instance, &Attribution::GetInstance("KEY2"));
    auto* desktop = dynamic_cast<DesktopAttribution*>(&instance);
    ASSERT_NE(desktop, nullptr);
    EXPECT_FALSE(desktop->IsConnected());
    instance.SetAppStoreType(AppStoreType::GooglePlay);
    instance.Connect();
    EXPECT_TRUE(desktop->IsConnected());
    EXPECT_EQ(desktop->ConnectedStoreType(), AppStoreType::GooglePlay);
    EXPECT_EQ(connects, std::vector<AppStoreType>{AppStoreType::GooglePlay});
    EXPECT_STREQ(AppStoreTypeName(AppStoreType::GooglePlay), "googleplay");

    // The event is static and would outlive the local listener, so the delegate is removed before
    // `listener` goes out of scope, named by the same object and method.
    Attribution::OnConnect().Remove({&listener, &Listener::Connected});
    Attribution::Reset();
}
