/*
 * Forwards the header's templated calls to the bridge that is current at the moment of each call,
 * moving the argument lists along. Results come back as variants, which the templates unpack into
 * the requested type.
 */
#include "engine/app/AndroidJavaObject.h"
#include "engine/app/AndroidBridge.h"

namespace engine
{

AndroidJavaObject AndroidJavaObject::FromHandle(std::uint32_t handle, std::string className)
{
    // Starts from a null object because the class-name constructor would itself ask the bridge for
    // a new one. Handle 0 still gives a null object, though with a class name.
    AndroidJavaObject object;
    object.m_Handle = handle;
    object.m_ClassName = std::move(className);
    return object;
}

namespace android_detail
{
AndroidValue NewObject(std::string_view className, std::vector<AndroidValue> args)
{
    return AndroidBridge::Current().NewObject(className, std::move(args));
}

AndroidValue Call(const AndroidJavaObject& target, std::string_view method, std::vector<AndroidValue> args,
                  AndroidReturn returns)
{
    return AndroidBridge::Current().Call(target, method, std::move(args), returns);
}

AndroidValue GetStatic(std::string_view className, std::string_view field, AndroidReturn returns)
{
    return AndroidBridge::Current().GetStatic(className, field, returns);
}

AndroidValue CallStatic(std::string_view className, std::string_view method, std::vector<AndroidValue> args,
                        AndroidReturn returns)
{
    return AndroidBridge::Current().CallStatic(className, method, std::move(args), returns);
}
} // namespace android_detail

} // namespace engine
