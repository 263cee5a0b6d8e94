/*
 * Checks how the static key fields are filled from the "Services" settings, with environment
 * variables taking precedence over the file. Each test puts a JSON document into the global
 * settings, calls LoadFromSettings and then looks either at the fields or at the text of the
 * ContentError. The messages must name the source and the field without repeating the value. The
 * last test leaves the settings aside and covers the component's single-instance rule in a world.
 */
#include "services/keys.h"
#include "engine/app/Settings.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/ContentError.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace
{
// Well-formed dummies: 86 characters for the SDK key, 16 lowercase hex digits for a unit id, and
// 32 uppercase letters or digits for the API key. The tests for wrong forms depart from these.
const std::string SdkKey(86, 'k');
const std::string UnitId = "0123456789abcdef";
const std::string ApiKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

nlohmann::json ValidKeys()
{
    // Includes an empty string and a null on purpose, since the two load differently.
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
    // The third argument is the file name that error messages quote.
    engine::Settings::Set("Services", ValidKeys(), "content/Settings/Services.json");
    keys::LoadFromSettings();
    EXPECT_EQ(keys::ApplovinMax_MaxSdkKey, SdkKey);
    EXPECT_EQ(keys::ApplovinMax_android_InterstitialUnitId, UnitId);
    EXPECT_EQ(keys::ApplovinMax_android_RewardedUnitId, "fedcba9876543210");
    EXPECT_EQ(keys::Tenjin_API_KEY, ApiKey);
    // An empty string is kept as a present value, while a null and a key that is not listed both
    // leave the field without one.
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
    // Each value breaks one rule: one character short, right length with a character outside the
    // allowed set, uppercase hex, 15 digits instead of 16, and lowercase letters.
    const Case cases[] = {
        {"ApplovinMax_MaxSdkKey", std::string(85, 'k')},
        {"ApplovinMax_MaxSdkKey", std::string(85, 'k') + "-"},
        {"ApplovinMax_android_InterstitialUnitId", "0123456789ABCDEF"},
        {"ApplovinMax_android_RewardedUnitId", "0123456789abcde"},
        {"Tenjin_API_KEY", "abcdefghijklmnopqrstuvwxyz012345"},
    };
    for (const Case& c : cases)
    {
        // Starts from a valid document each time, so the changed field is the only possible cause
        // of the error.
        nlohmann::json settings = ValidKeys();
        settings["keys"][c.Field] = c.Value;
        engine::Settings::Set("Services", settings, "content/Settings/Services.json");
        try
        {
            keys::LoadFromSettings();
            // Reached only if loading did not throw. It records the failure and lets the loop go
            // on to the remaining cases.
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
    // The settings are global, so valid ones are put back for whatever test runs next.
    engine::Settings::Set("Services", ValidKeys());
}

TEST(KeysTest, AKeyOfAFixedFormMustBeThereAndAVariableIsNamedForItsOwnFault)
{
    // Loads the given settings and returns the error text, or an empty string on success. It sets
    // the settings on each call, so it can be called again just to print the message.
    const auto faultOf = [](const nlohmann::json& settings) -> std::string
    {
        engine::Settings::Set("Services", settings, "content/Settings/Services.json");
        try
        {
            keys::LoadFromSettings();
        }
        catch (const engine::ContentError& e)
        {
            return e.what();
        }
        return "";
    };
    nlohmann::json missing = ValidKeys();
    missing["keys"].erase("ApplovinMax_android_RewardedUnitId");
    EXPECT_NE(faultOf(missing).find(
                  "content/Settings/Services.json: /keys/ApplovinMax_android_RewardedUnitId: missing"),
              std::string::npos)
        << faultOf(missing);
    nlohmann::json null = ValidKeys();
    // A null has to be reported in the same way as an erased key: as missing.
    null["keys"]["Tenjin_API_KEY"] = nullptr;
    EXPECT_NE(faultOf(null).find("/keys/Tenjin_API_KEY: missing"), std::string::npos) << faultOf(null);
    EXPECT_NE(faultOf({{"keys", 3}}).find("/keys: expected an object"), std::string::npos);
    EXPECT_EQ(faultOf(ValidKeys()), "") << "the keys without a fixed form may stay absent";

    // The variable overrides the file, and its fault is its own: the file is fine.
    ::setenv("GOALRUSH_Tenjin_API_KEY", "not-a-key", 1);
    // The text is captured while the variable is set, and the variable is removed before the
    // checks so that it does not affect later loads.
    const std::string fromVariable = faultOf(ValidKeys());
    ::unsetenv("GOALRUSH_Tenjin_API_KEY");
    EXPECT_NE(fromVariable.find("environment variable GOALRUSH_Tenjin_API_KEY: expected 32 uppercase"),
              std::string::npos)
        << fromVariable;
    EXPECT_EQ(fromVariable.find("Services.json"), std::string::npos) << fromVariable;
    EXPECT_EQ(fromVariable.find("not-a-key"), std::string::npos) << "the value leaked";
    ::setenv("GOALRUSH_Tenjin_API_KEY", ApiKey.c_str(), 1);
    // Uses the document with the null API key that failed above; with a well-formed variable it
    // loads.
    EXPECT_EQ(faultOf(null), "") << "a key the file leaves out may come from the variable";
    ::unsetenv("GOALRUSH_Tenjin_API_KEY");
    engine::Settings::Set("Services", ValidKeys());
}

TEST(KeysTest, ASecondKeysComponentDestroysItsOwnObjectAndTheFirstStaysInstance)
{
    engine::World world;
    engine::GameObject& first = world.CreateGameObject("Keys");
    keys& live = first.AddComponent<keys>();
    engine::GameObject& second = world.CreateGameObject("MoreKeys");
    second.AddComponent<keys>();
    // The reference turns false once its object is destroyed, so it can be tested after the step,
    // when a plain pointer would dangle.
    engine::Ref<engine::GameObject> secondRef(&second);
    world.Step(0.02);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(keys::Instance(), &live);
    EXPECT_TRUE(first.IsDontDestroyOnLoad());
}
