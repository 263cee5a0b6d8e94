/*
 * Loads the service keys into static fields from the "Services" settings, lets environment
 * variables override them and checks the form of the values. Fields() is the table that drives
 * this: LoadFromSettings walks it, fills the field each row points to and throws one ContentError
 * holding the faults of the whole pass. The load runs before the first scene, where that error is
 * swallowed, and again as a content rule, where it is passed on. The component itself only keeps
 * one persistent object and takes no part in loading.
 */
#include "services/keys.h"
#include "engine/app/Settings.h"
#include "engine/app/Startup.h"
#include "engine/assets/ContentRules.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/ContentError.h"
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <vector>

static const engine::Registrar<keys> Registration("keys");

namespace
{
// Any accepts every string, even an empty one, and also marks a field that may be missing. The
// other forms make a field required.
enum class Form
{
    Any,
    SdkKey, // 86 characters: letters, digits and '_'
    UnitId, // 16 lowercase hexadecimal digits
    ApiKey, // 32 characters: uppercase letters and digits
};

bool Matches(const std::string& value, Form form)
{
    // True for an empty string, so the length test beside each call is what rejects one.
    const auto all = [&](auto predicate)
    {
        for (char c : value)
            if (!predicate(c)) return false;
        return true;
    };
    switch (form)
    {
    case Form::Any:
        return true;
    case Form::SdkKey:
        return value.size() == 86 && all(
                                         [](char c) {
                                             return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                                    (c >= '0' && c <= '9') || c == '_';
                                         });
    case Form::UnitId:
        return value.size() == 16 &&
               all([](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    case Form::ApiKey:
        return value.size() == 32 &&
               all([](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
    }
    return false;
}

const char* Describe(Form form)
{
    switch (form)
    {
    case Form::SdkKey:
        return "86 letters, digits or '_'";
    case Form::UnitId:
        return "16 lowercase hexadecimal digits";
    case Form::ApiKey:
        return "32 uppercase letters or digits";
    case Form::Any:
        break;
    }
    return "a string";
}

// Exactly one of Plain and Optional is set in a row: LoadFromSettings tests Plain and otherwise
// dereferences Optional unchecked.
struct Field
{
    const char* Name;
    Form Shape;
    std::string* Plain;
    std::optional<std::string>* Optional;
};

// Name is both the JSON key under /keys and the ending of the environment variable, so changing it
// changes both.
std::vector<Field> Fields()
{
    return {
        {"IronSource_android_appKey", Form::Any, &keys::IronSource_android_appKey, nullptr},
        {"IronSource_ios_appKey", Form::Any, nullptr, &keys::IronSource_ios_appKey},
        {"ApplovinMax_MaxSdkKey", Form::SdkKey, &keys::ApplovinMax_MaxSdkKey, nullptr},
        {"ApplovinMax_android_InterstitialUnitId", Form::UnitId,
         &keys::ApplovinMax_android_InterstitialUnitId, nullptr},
        {"ApplovinMax_android_RewardedUnitId", Form::UnitId, &keys::ApplovinMax_android_RewardedUnitId,
         nullptr},
        {"ApplovinMax_ios_InterstitialUnitId", Form::Any, nullptr, &keys::ApplovinMax_ios_InterstitialUnitId},
        {"ApplovinMax_ios_RewardedUnitId", Form::Any, nullptr, &keys::ApplovinMax_ios_RewardedUnitId},
        {"MyTracker_SDK_KEY_ANDROID", Form::Any, &keys::MyTracker_SDK_KEY_ANDROID, nullptr},
        {"Tenjin_API_KEY", Form::ApiKey, &keys::Tenjin_API_KEY, nullptr},
    };
}

// The keys are read before the first scene loads, like a static initialiser would set them. Their
// faults are the content check's to report (the game's start-up and tools/validate run it), so the
// start-up phase itself always completes.
void LoadQuietly()
{
    try
    {
        keys::LoadFromSettings();
    }
    catch (const engine::ContentError&)
    {
    }
}
const engine::Startup::BeforeSceneLoad LoadAtStartup(&LoadQuietly);

void CheckKeys(engine::AssetDatabase&, std::vector<std::string>&)
{
    // Faults leave as the thrown ContentError, not through the vector.
    keys::LoadFromSettings();
}
const engine::ContentRules::Registration KeysRule(&CheckKeys);
} // namespace

void keys::Reflect(engine::TypeBuilder<keys>&) {}

void keys::LoadFromSettings()
{
    const nlohmann::json& settings = engine::Settings::Get("Services");
    const std::string file = engine::Settings::FileOf("Services");
    std::vector<std::string> faults;
    const nlohmann::json* section = nullptr;
    if (settings.is_object() && settings.contains("keys"))
    {
        section = &settings["keys"];
        if (!section->is_object())
        {
            faults.push_back(file + ": /keys: expected an object of keys");
            // With no section the loop goes on as if the keys were absent. An array here, with no
            // variables set, gives five faults: the one above and a missing one for each of the
            // four fixed-form fields.
            section = nullptr;
        }
    }
    for (const Field& field : Fields())
    {
        std::optional<std::string> value;
        const std::string at = file + ": /keys/" + field.Name;
        if (section && section->contains(field.Name))
        {
            const nlohmann::json& v = (*section)[field.Name];
            // Null counts as absent. A wrong type leaves value empty too, so a number for
            // Tenjin_API_KEY is reported twice, here and as missing, unless the environment
            // supplies the key.
            if (v.is_string())
                value = v.get<std::string>();
            else if (!v.is_null())
                faults.push_back(at + ": expected a string or null");
        }
        // A value from the environment is reported against its variable: the file may be fine.
        const std::string variable = "GOALRUSH_" + std::string(field.Name);
        std::string source = at;
        // A variable that is set but empty still replaces the file's value; a fixed form then
        // fails on its length, while Any takes the empty string.
        if (const char* fromEnvironment = std::getenv(variable.c_str()))
        {
            value = std::string(fromEnvironment);
            source = "environment variable " + variable;
        }
        if (value && !Matches(*value, field.Shape))
            faults.push_back(source + ": expected " + Describe(field.Shape));
        // A key of a fixed form is one the services cannot run without.
        if (!value && field.Shape != Form::Any)
            faults.push_back(at + ": missing; expected " + std::string(Describe(field.Shape)) + " (or set " +
                             variable + ")");
        // Fields are written before the throw below, whatever faults were found. A plain field
        // turns a missing value into an empty string; an optional one keeps the difference.
        if (field.Plain)
            *field.Plain = value.value_or("");
        else
            *field.Optional = value;
    }
    if (!faults.empty()) throw engine::ContentError(faults);
}

void keys::Awake()
{
    engine::World& world = GetWorld();
    world.DontDestroyOnLoad(GetGameObject());
    std::vector<keys*> all;
    world.FindObjectsOfType<keys>(all, true);
    // With another keys component found, this whole object goes and s_Instance is left as it was.
    if (all.size() > 1)
    {
        world.Destroy(GetGameObject());
        return;
    }
    s_Instance = this;
}
