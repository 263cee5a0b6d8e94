/*
 * Appends a record to m_Calls for each object creation, static read or method call, then makes up
 * a result of the kind the caller asked for. New objects and object results draw on one handle
 * counter, so no two share a number, and emptying the record does not restart it. Lines renders
 * the record as text in call order.
 */
#include "engine/app/RecordingAndroidBridge.h"

namespace engine
{

AndroidValue RecordingAndroidBridge::Answer(AndroidReturn returns, std::string_view qualifiedName)
{
    switch (returns)
    {
    case AndroidReturn::Void:
        return std::monostate{};
    case AndroidReturn::Bool:
        return false;
    case AndroidReturn::Int:
        return 0;
    case AndroidReturn::String:
        return std::string(qualifiedName);
    case AndroidReturn::Object:
        break;
    }
    // An object result takes the next handle: after one NewObject took 1, this gives 2. The record
    // of the call itself does not hold that number.
    return AndroidJavaObject::FromHandle(m_NextHandle++, "?");
}

AndroidValue RecordingAndroidBridge::NewObject(std::string_view className, std::vector<AndroidValue> args)
{
    // Taken once and used twice, so the record and the returned object carry the same number and a
    // later Call on the object can be matched to its creation.
    const std::uint32_t handle = m_NextHandle++;
    m_Calls.push_back({AndroidCall::Kind::NewObject, std::string(className), handle, {}, std::move(args)});
    return AndroidJavaObject::FromHandle(handle, std::string(className));
}

AndroidValue RecordingAndroidBridge::GetStatic(std::string_view className, std::string_view field,
                                               AndroidReturn returns)
{
    // Handle 0 goes with static access, as object handles start at 1.
    m_Calls.push_back({AndroidCall::Kind::GetStatic, std::string(className), 0, std::string(field), {}});
    return Answer(returns, std::string(className) + "." + std::string(field));
}

AndroidValue RecordingAndroidBridge::CallStatic(std::string_view className, std::string_view method,
                                                std::vector<AndroidValue> args, AndroidReturn returns)
{
    m_Calls.push_back(
        {AndroidCall::Kind::CallStatic, std::string(className), 0, std::string(method), std::move(args)});
    // Only a string field reads as its name; a method's string result is simply empty.
    return Answer(returns, {});
}

AndroidValue RecordingAndroidBridge::Call(const AndroidJavaObject& target, std::string_view method,
                                          std::vector<AndroidValue> args, AndroidReturn returns)
{
    m_Calls.push_back(
        {AndroidCall::Kind::Call, target.ClassName(), target.Handle(), std::string(method), std::move(args)});
    return Answer(returns, {});
}

std::vector<std::string> RecordingAndroidBridge::Lines() const
{
    std::vector<std::string> lines;
    lines.reserve(m_Calls.size());
    for (const AndroidCall& call : m_Calls)
        lines.push_back(call.Describe());
    return lines;
}

} // namespace engine
