#pragma once
#include "engine/app/AndroidJavaObject.h"
#include <memory>
#include <string_view>
#include <vector>

namespace engine
{

/// The layer under AndroidJavaObject and AndroidJavaClass: object construction, static field
/// reads, static and instance method calls. On a device it would be JNI; this build has the
/// recording bridge only (RecordingAndroidBridge), which IsDevice() tells apart.
class AndroidBridge
{
public:
    /// The class through which the running activity is reached (static field "currentActivity").
    static constexpr const char* PlayerClass = "org.goalrush.engine.GoalrushPlayer";

    virtual ~AndroidBridge() = default;

    /// The installed bridge; a RecordingAndroidBridge made on first use.
    static AndroidBridge& Current();
    /// Installs the bridge; null: a fresh recording one on the next Current().
    static void Set(std::unique_ptr<AndroidBridge> bridge);

    /// True only when calls reach a real Android runtime.
    virtual bool IsDevice() const = 0;

    virtual AndroidValue NewObject(std::string_view className, std::vector<AndroidValue> args) = 0;
    virtual AndroidValue GetStatic(std::string_view className, std::string_view field,
                                   AndroidReturn returns) = 0;
    virtual AndroidValue CallStatic(std::string_view className, std::string_view method,
                                    std::vector<AndroidValue> args, AndroidReturn returns) = 0;
    virtual AndroidValue Call(const AndroidJavaObject& target, std::string_view method,
                              std::vector<AndroidValue> args, AndroidReturn returns) = 0;
};

} // namespace engine
