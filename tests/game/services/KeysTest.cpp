#include "services/keys.h"
#include "engine/app/Settings.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/ContentError.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace
{
const std::string SdkKey(86, 'k');
const std::string UnitId = "0123456789abcdef";
const std::string ApiKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

nlohmann::json ValidKeys()
{
    return {{"keys",
             {{"IronSource_android_appKey", ""},
              {"IronSource_ios_appKey", nullptr},
              {"ApplovinMax_MaxSdkKey", SdkKey},
              {"ApplovinMax_android_InterstitialUnitId", UnitId},
              {"ApplovinMax_android_RewardedUnitId", "fedcba9876543210"},
              {"Tenjin_API_KEY", ApiKey}}}};
}
} // namespace

TEST(KeysTest, FieldsComeFromTheServicesSettingsAndUnsetOnesStayAbsent)
{
    engine::Settings::Set("Services", ValidKeys(), "content/Settings/Services.json");
    keys::LoadFromSettings();
    EXPECT_EQ(keys::ApplovinMax_MaxSdkKey, SdkKey);
    EXPECT_EQ(keys::ApplovinMax_android_InterstitialUnitId, UnitId);
    EXPECT_EQ(keys::ApplovinMax_android_RewardedUnitId, "fedcba9876543210");
    EXPECT_EQ(keys::Tenjin_API_KEY, ApiKey);
    EXPECT_EQ(keys::IronSource_android_appKey, "");
    EXPECT_FALSE(keys::IronSource_ios_appKey.has_value());
    EXPECT_FALSE(keys::ApplovinMax_ios_RewardedUnitId.has_value());
}

TEST(KeysTest, AValueOfTheWrongFormNamesFileAndFieldButNeverTheValue)
{
    struct Case
    {
        const char* Field;
        std::string Value;
    };
    const Case cases[] = {
        {"ApplovinMax_MaxSdkKey", std::string(85, 'k')},
        {"ApplovinMax_MaxSdkKey", std::string(85, 'k') + "-"},
        {"ApplovinMax_android_InterstitialUnitId", "0123456789ABCDEF"},
        {"ApplovinMax_android_RewardedUnitId", "0123456789abcde"},
        {"Tenjin_API_KEY", "abcdefghijklmnopqrstuvwxyz012345"},
    };
    for (const Case& c : cases)
    {
        nlohmann::json settings = ValidKeys();
        settings["keys"][c.Field] = c.Value;
        engine::Settings::Set("Services", settings, "content/Settings/Services.json");
        try
        {
            keys::LoadFromSettings();
            ADD_FAILURE() << c.Field << " accepted " << c.Value;
        }
        catch (const engine::ContentError& e)
        {
            const std::string message = e.what();
            EXPECT_NE(message.find("content/Settings/Services.json: /keys/" + std::string(c.Field)),
                      std::string::npos)
                << message;
            EXPECT_EQ(message.find(c.Value), std::string::npos) << "the value leaked: " << message;
        }
    }
    engine::Settings::Set("Services", ValidKeys());
}

TEST(KeysTest, ASecondKeysComponentDestroysItsOwnObjectAndTheFirstStaysInstance)
{
    engine::World world;
    engine::GameObject& first = world.CreateGameObject("Keys");
    keys& live = first.AddComponent<keys>();
    engine::GameObject& second = world.CreateGameObject("MoreKeys");
    second.AddComponent<keys>();
    engine::Ref<engine::GameObject> secondRef(&second);
    world.Step(0.02);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(keys::Instance(), &live);
    EXPECT_TRUE(first.IsDontDestroyOnLoad());
}
