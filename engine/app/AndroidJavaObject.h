#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine
{

/// A Java object on the far side of the Android bridge, held by handle (0: null). Made with a
/// class name and constructor arguments; methods are called by name with bool, int, string or
/// object arguments. Calls go to AndroidBridge::Current().
///
///     AndroidJavaClass intentClass("android.content.Intent");
///     AndroidJavaObject intent("android.content.Intent");
///     intent.Call<AndroidJavaObject>("setAction", intentClass.GetStatic<std::string>("ACTION_SEND"));
class AndroidJavaObject
{
public:
    /// A null object.
    AndroidJavaObject() = default;
    /// `new className(args...)`.
    template <class... A> explicit AndroidJavaObject(std::string_view className, const A&... args);

    bool IsNull() const { return m_Handle == 0; }
    std::uint32_t Handle() const { return m_Handle; }
    const std::string& ClassName() const { return m_ClassName; }

    /// Calls an instance method; R is void, bool, int, std::string or AndroidJavaObject.
    template <class R = void, class... A> R Call(std::string_view method, const A&... args) const;
    /// Reads a static field of this object's class.
    template <class R> R GetStatic(std::string_view field) const;
    /// Calls a static method of this object's class.
    template <class R = void, class... A> R CallStatic(std::string_view method, const A&... args) const;

    /// For bridges: an object they made.
    static AndroidJavaObject FromHandle(std::uint32_t handle, std::string className);

protected:
    /// A class handle (AndroidJavaClass): no instance.
    struct ClassOnly
    {
    };
    AndroidJavaObject(ClassOnly, std::string className) : m_ClassName(std::move(className)) {}

private:
    std::uint32_t m_Handle = 0;
    std::string m_ClassName;
};

/// A value crossing the bridge: none (void), bool, int, string or object.
using AndroidValue = std::variant<std::monostate, bool, int, std::string, AndroidJavaObject>;

/// What kind of value a bridge call is asked to return.
enum class AndroidReturn
{
    Void,
    Bool,
    Int,
    String,
    Object,
};

namespace android_detail
{
// The bridge calls proper, in AndroidJavaObject.cpp, so this header needs no bridge.
AndroidValue NewObject(std::string_view className, std::vector<AndroidValue> args);
AndroidValue Call(const AndroidJavaObject& target, std::string_view method, std::vector<AndroidValue> args,
                  AndroidReturn returns);
AndroidValue GetStatic(std::string_view className, std::string_view field, AndroidReturn returns);
AndroidValue CallStatic(std::string_view className, std::string_view method, std::vector<AndroidValue> args,
                        AndroidReturn returns);

template <class R> constexpr AndroidReturn ReturnOf()
{
    if constexpr (std::is_void_v<R>)
        return AndroidReturn::Void;
    else if constexpr (std::is_same_v<R, bool>)
        return AndroidReturn::Bool;
    else if constexpr (std::is_same_v<R, int>)
        return AndroidReturn::Int;
    else if constexpr (std::is_same_v<R, std::string>)
        return AndroidReturn::String;
    else
    {
        static_assert(std::is_base_of_v<AndroidJavaObject, R>,
                      "bridge values are bool, int, std::string or objects");
        return AndroidReturn::Object;
    }
}

template <class R> R As(AndroidValue value)
{
    if constexpr (std::is_void_v<R>)
        return;
    else if constexpr (std::is_base_of_v<AndroidJavaObject, R>)
    {
        if (auto* object = std::get_if<AndroidJavaObject>(&value)) return *object;
        return AndroidJavaObject();
    }
    else
    {
        if (auto* v = std::get_if<R>(&value)) return std::move(*v);
        return R{};
    }
}

template <class A> AndroidValue ToValue(const A& arg)
{
    if constexpr (std::is_base_of_v<AndroidJavaObject, A>)
        return AndroidValue(static_cast<const AndroidJavaObject&>(arg));
    else if constexpr (std::is_same_v<A, bool>)
        return AndroidValue(arg);
    else if constexpr (std::is_integral_v<A>)
        return AndroidValue(static_cast<int>(arg));
    else
        return AndroidValue(std::string(std::string_view(arg)));
}
} // namespace android_detail

template <class... A>
AndroidJavaObject::AndroidJavaObject(std::string_view className, const A&... args)
    : AndroidJavaObject(android_detail::As<AndroidJavaObject>(
          android_detail::NewObject(className, {android_detail::ToValue(args)...})))
{
}

template <class R, class... A> R AndroidJavaObject::Call(std::string_view method, const A&... args) const
{
    return android_detail::As<R>(android_detail::Call(*this, method, {android_detail::ToValue(args)...},
                                                      android_detail::ReturnOf<R>()));
}

template <class R> R AndroidJavaObject::GetStatic(std::string_view field) const
{
    return android_detail::As<R>(
        android_detail::GetStatic(m_ClassName, field, android_detail::ReturnOf<R>()));
}

template <class R, class... A>
R AndroidJavaObject::CallStatic(std::string_view method, const A&... args) const
{
    return android_detail::As<R>(android_detail::CallStatic(
        m_ClassName, method, {android_detail::ToValue(args)...}, android_detail::ReturnOf<R>()));
}

} // namespace engine
