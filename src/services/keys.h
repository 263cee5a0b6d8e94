#pragma once
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"
#include <optional>
#include <string>

/// The services' configuration: the ad-mediation SDK key, the ad-unit identifiers and the
/// attribution API key. The values come from content/Settings/Services.json (each may be
/// overridden by an environment variable GOALRUSH_<FieldName>), never from code, and are never
/// written to a log line or the trace.
class keys : public engine::Behaviour
{
public:
    static inline std::string IronSource_android_appKey;
    static inline std::optional<std::string> IronSource_ios_appKey;
    static inline std::string ApplovinMax_MaxSdkKey;
    static inline std::string ApplovinMax_android_InterstitialUnitId;
    static inline std::string ApplovinMax_android_RewardedUnitId;
    static inline std::optional<std::string> ApplovinMax_ios_InterstitialUnitId;
    static inline std::optional<std::string> ApplovinMax_ios_RewardedUnitId;
    static inline std::string MyTracker_SDK_KEY_ANDROID;
    static inline std::string Tenjin_API_KEY;

    /// The live component (no operation of the game reads it; the static fields are read directly).
    static keys* Instance() { return s_Instance.Get(); }

    void Awake() override;

    /// Fills the static fields from the "Services" settings; a value of the wrong form throws a
    /// ContentError naming the file and the field (but not the value).
    static void LoadFromSettings();

    static void Reflect(engine::TypeBuilder<keys>& type);

private:
    static inline engine::Ref<keys> s_Instance;
};
