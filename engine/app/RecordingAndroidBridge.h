#pragma once
#include "engine/app/AndroidBridge.h"
#include "engine/app/AndroidCall.h"
#include <vector>

namespace engine
{

/// The desktop's Android bridge: records every call and answers with stand-ins. A new object
/// gets the next handle (1, 2, ...); a static string field reads as its qualified name
/// ("android.content.Intent.ACTION_SEND"); a call asked for an object returns a new handle of
/// class "?" (the bridge knows no Java types), and for a string, bool or int the empty value.
class RecordingAndroidBridge final : public AndroidBridge
{
public:
    bool IsDevice() const override { return false; }

    AndroidValue NewObject(std::string_view className, std::vector<AndroidValue> args) override;
    AndroidValue GetStatic(std::string_view className, std::string_view field,
                           AndroidReturn returns) override;
    AndroidValue CallStatic(std::string_view className, std::string_view method,
                            std::vector<AndroidValue> args, AndroidReturn returns) override;
    AndroidValue Call(const AndroidJavaObject& target, std::string_view method,
                      std::vector<AndroidValue> args, AndroidReturn returns) override;

    const std::vector<AndroidCall>& Calls() const { return m_Calls; }
    /// Every call, Describe()d, in order.
    std::vector<std::string> Lines() const;
    void Clear() { m_Calls.clear(); }

private:
    AndroidValue Answer(AndroidReturn returns, std::string_view qualifiedName);

    std::vector<AndroidCall> m_Calls;
    std::uint32_t m_NextHandle = 1;
};

} // namespace engine
