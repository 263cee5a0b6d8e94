#include "services/keys.h"
#include "engine/app/Settings.h"
#include "engine/app/Startup.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/ContentError.h"
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <vector>

static const engine::Registrar<keys> Registration("keys");

namespace
{
enum class Form
{
    Any,
    SdkKey, // 86 characters: letters, digits and '_'
    UnitId, // 16 lowercase hexadecimal digits
    ApiKey, // 32 characters: uppercase letters and digits
};

bool Matches(const std::string& value, Form form)
{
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

struct Field
{
    const char* Name;
    Form Shape;
    std::string* Plain;
    std::optional<std::string>* Optional;
};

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

// The keys are read before the first scene loads, like a static initialiser would set them.
const engine::Startup::BeforeSceneLoad LoadAtStartup(&keys::LoadFromSettings);
} // namespace

void keys::Reflect(engine::TypeBuilder<keys>&) {}

void keys::LoadFromSettings()
{
    const nlohmann::json& settings = engine::Settings::Get("Services");
    const nlohmann::json* section = nullptr;
    if (settings.is_object() && settings.contains("keys")) section = &settings["keys"];
    const std::string file = engine::Settings::FileOf("Services");
    std::vector<std::string> faults;
    for (const Field& field : Fields())
    {
        std::optional<std::string> value;
        if (section && section->is_object() && section->contains(field.Name))
        {
            const nlohmann::json& v = (*section)[field.Name];
            if (v.is_string())
                value = v.get<std::string>();
            else if (!v.is_null())
                faults.push_back(file + ": /keys/" + field.Name + ": expected a string or null");
        }
        if (const char* fromEnvironment = std::getenv(("GOALRUSH_" + std::string(field.Name)).c_str()))
            value = std::string(fromEnvironment);
        if (value && !Matches(*value, field.Shape))
            faults.push_back(file + ": /keys/" + field.Name + ": expected " + Describe(field.Shape));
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
    if (all.size() > 1)
    {
        world.Destroy(GetGameObject());
        return;
    }
    s_Instance = this;
}
