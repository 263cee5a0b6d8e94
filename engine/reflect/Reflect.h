#pragma once
#include "engine/assets/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldReader.h"
#include "engine/reflect/TypeRegistry.h"
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine
{

class Asset;

/// Names for an enum's values in authored data; specialise `EnumNames<E>::Values` as an array of
/// {value, "Name"} pairs. Unspecialised enums are read as integers only.
template <class E> struct EnumNames
{
    static constexpr std::pair<E, const char*>* Values = nullptr;
    static constexpr std::size_t Count = 0;
};

/// How a field of type T is read from JSON. Specialise for new value kinds.
template <class T, class Enable = void> struct FieldCodec;

template <> struct FieldCodec<bool>
{
    static void Read(bool& out, const nlohmann::json& v, FieldReader& r)
    {
        if (!v.is_boolean()) return r.Error("expected true or false");
        out = v.get<bool>();
    }
};

template <class T> struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
{
    static void Read(T& out, const nlohmann::json& v, FieldReader& r)
    {
        if (!v.is_number_integer()) return r.Error("expected a whole number");
        // get<T> would wrap a value that does not fit (300 into a byte) without a word.
        const bool fits = v.is_number_unsigned() ? std::in_range<T>(v.get<std::uint64_t>())
                                                 : std::in_range<T>(v.get<std::int64_t>());
        if (!fits)
            return r.Error("expected a whole number from " + std::to_string(std::numeric_limits<T>::min()) +
                           " to " + std::to_string(std::numeric_limits<T>::max()));
        out = v.get<T>();
    }
};

namespace detail
{
/// The JSON number as T, or false when T cannot hold it as a finite value (1e39 as a float).
template <class T> bool ToFinite(const nlohmann::json& v, T& out)
{
    const double value = v.get<double>();
    if (!std::isfinite(value) || std::abs(value) > static_cast<double>(std::numeric_limits<T>::max()))
        return false;
    out = static_cast<T>(value);
    return true;
}
} // namespace detail

/// Numbers read from content are always finite: an infinite speed or position never ends a level.
template <class T> struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>>
{
    static void Read(T& out, const nlohmann::json& v, FieldReader& r)
    {
        if (!v.is_number()) return r.Error("expected a number");
        if (!detail::ToFinite(v, out)) r.Error("expected a finite number");
    }
};

template <> struct FieldCodec<std::string>
{
    static void Read(std::string& out, const nlohmann::json& v, FieldReader& r)
    {
        if (!v.is_string()) return r.Error("expected a string");
        out = v.get<std::string>();
    }
};

template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>>
{
    static void Read(E& out, const nlohmann::json& v, FieldReader& r)
    {
        if (v.is_number_integer())
        {
            using Underlying = std::underlying_type_t<E>;
            const bool fits = v.is_number_unsigned() ? std::in_range<Underlying>(v.get<std::uint64_t>())
                                                     : std::in_range<Underlying>(v.get<std::int64_t>());
            if (!fits) return r.Error("enumeration value out of range");
            out = static_cast<E>(v.get<Underlying>());
            return;
        }
        if (v.is_string())
        {
            const std::string name = v.get<std::string>();
            for (std::size_t i = 0; i < EnumNames<E>::Count; ++i)
                if (name == EnumNames<E>::Values[i].second)
                {
                    out = EnumNames<E>::Values[i].first;
                    return;
                }
            return r.Error("unknown value '" + name + "'");
        }
        r.Error("expected an enumeration value");
    }
};

/// Vectors are arrays of numbers; colours may also be "#rrggbb" or "#rrggbbaa".
template <int N> struct VectorCodec
{
    static void Read(float* out, const nlohmann::json& v, FieldReader& r, bool isColour)
    {
        if (isColour && v.is_string()) return ReadHex(out, v.get<std::string>(), r);
        if (!v.is_array() || v.size() < (isColour ? 3u : static_cast<unsigned>(N)) || v.size() > N)
            return r.Error("expected an array of " + std::to_string(N) + " numbers");
        for (std::size_t i = 0; i < v.size(); ++i)
        {
            if (!v[i].is_number()) return r.Error("expected an array of " + std::to_string(N) + " numbers");
            if (!detail::ToFinite(v[i], out[i]))
                return r.Error("expected an array of " + std::to_string(N) + " finite numbers");
        }
        if (isColour && v.size() == 3 && N == 4) out[3] = 1.0f;
    }
    static void ReadHex(float* out, const std::string& text, FieldReader& r)
    {
        const bool ok = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                        text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!ok || N < 3) return r.Error("expected a colour like \"#rrggbb\"");
        for (std::size_t i = 0; i < (text.size() - 1) / 2 && i < N; ++i)
            out[i] = static_cast<float>(std::stoi(text.substr(1 + 2 * i, 2), nullptr, 16)) / 255.0f;
        if (text.size() == 7 && N == 4) out[3] = 1.0f;
    }
};

template <> struct FieldCodec<glm::vec2>
{
    static void Read(glm::vec2& out, const nlohmann::json& v, FieldReader& r)
    {
        VectorCodec<2>::Read(&out.x, v, r, false);
    }
};
template <> struct FieldCodec<glm::vec3>
{
    static void Read(glm::vec3& out, const nlohmann::json& v, FieldReader& r)
    {
        VectorCodec<3>::Read(&out.x, v, r, false);
    }
};
/// Four-component values are colours in authored data: [r, g, b(, a)] or "#rrggbb(aa)".
template <> struct FieldCodec<glm::vec4>
{
    static void Read(glm::vec4& out, const nlohmann::json& v, FieldReader& r)
    {
        VectorCodec<4>::Read(&out.x, v, r, true);
    }
};

/// Rotations are authored as Euler degrees [pitch, yaw, roll].
template <> struct FieldCodec<glm::quat>
{
    static void Read(glm::quat& out, const nlohmann::json& v, FieldReader& r);
};

template <class T> struct FieldCodec<std::vector<T>>
{
    static void Read(std::vector<T>& out, const nlohmann::json& v, FieldReader& r)
    {
        if (!v.is_array()) return r.Error("expected an array");
        out.clear();
        out.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i)
        {
            FieldReader::Scope scope(r, i);
            FieldCodec<T>::Read(out[i], v[i], r);
        }
    }
};

namespace detail
{
/// Reads {"ref": "Path/To/Child"} (or null) and returns the object, reporting faults.
GameObject* ReadObjectRef(const nlohmann::json& v, FieldReader& r, bool& isNull);
/// Reads {"asset": "Folder/Name"} (or null) and returns the asset, reporting faults.
Asset* ReadAssetRef(const nlohmann::json& v, FieldReader& r, bool& isNull);
void ReportWrongComponent(FieldReader& r, const GameObject& object, const char* typeName);
void ReportWrongAsset(FieldReader& r, const Asset& asset, const char* typeName);
const char* TypeNameOf(const std::type_info& type);
} // namespace detail

/// {"ref": "Path"}: an object of the same template, or the component of type T on it.
template <class T> struct FieldCodec<Ref<T>>
{
    static void Read(Ref<T>& out, const nlohmann::json& v, FieldReader& r)
    {
        bool isNull = false;
        GameObject* object = detail::ReadObjectRef(v, r, isNull);
        if (isNull)
        {
            out = nullptr;
            return;
        }
        if (!object) return;
        if constexpr (std::is_same_v<T, GameObject>)
            out = object;
        else if constexpr (std::is_same_v<T, Transform>)
            out = &object->GetTransform();
        else
        {
            T* component = object->GetComponent<T>();
            if (!component) return detail::ReportWrongComponent(r, *object, detail::TypeNameOf(typeid(T)));
            out = component;
        }
    }
};

/// {"asset": "Folder/Name"}: a shared, read-only asset of type T (or a subtype).
template <class T> struct FieldCodec<const T*, std::enable_if_t<std::is_base_of_v<Asset, T>>>
{
    static void Read(const T*& out, const nlohmann::json& v, FieldReader& r)
    {
        bool isNull = false;
        Asset* asset = detail::ReadAssetRef(v, r, isNull);
        if (isNull)
        {
            out = nullptr;
            return;
        }
        if (!asset) return;
        const T* typed = dynamic_cast<const T*>(asset);
        if (!typed) return detail::ReportWrongAsset(r, *asset, detail::TypeNameOf(typeid(T)));
        out = typed;
    }
};

/// A plain struct registered with TypeRegistry (an authored value such as a range or a sound set).
template <class T> struct FieldCodec < T, std::enable_if_t < std::is_class_v<T>&& requires
{
    &T::Reflect;
} >> {static void Read(T & out, const nlohmann::json& v,
                       FieldReader& r){const TypeInfo* type = TypeRegistry::Of<T>();
if (!type) return r.Error(std::string("type ") + detail::TypeNameOf(typeid(T)) + " is not registered");
type->ReadFields(&out, v, r);
} // namespace engine
}
;

namespace detail
{
template <class M> bool WithinRange(const M& value, const FieldRange& range)
{
    if constexpr (std::is_arithmetic_v<M>)
        return range.Contains(static_cast<double>(value));
    else if constexpr (std::is_same_v<M, glm::vec2> || std::is_same_v<M, glm::vec3> ||
                       std::is_same_v<M, glm::vec4>)
    {
        for (int i = 0; i < M::length(); ++i)
            if (!range.Contains(static_cast<double>(value[i]))) return false;
        return true;
    }
    else
    {
        static_assert(std::is_arithmetic_v<M>, "a range applies to numbers and vectors of numbers");
        return false;
    }
}
} // namespace detail

/// Describes a type to the registry; used inside a type's static `Reflect` function.
template <class T> class TypeBuilder
{
public:
    explicit TypeBuilder(TypeInfo& info) : m_Info(info) {}

    /// Fields and operations of B apply to T too.
    template <class B> TypeBuilder& Base()
    {
        static_assert(std::is_base_of_v<B, T>);
        m_Info.m_BaseType = typeid(B);
        m_Info.m_ToBase = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
        return *this;
    }

    /// A field of T or of one of its bases (so value types can expose inherited members).
    template <class M, class C>
    requires std::is_base_of_v<C, T> TypeBuilder& Field(std::string_view name, M C::*member)
    {
        m_Info.m_Fields.push_back({std::string(name),
                                   [member](void* object, const nlohmann::json& v, FieldReader& r)
                                   { FieldCodec<M>::Read(static_cast<T*>(object)->*member, v, r); },
                                   std::nullopt});
        return *this;
    }

    /// A numeric field (or a vector of numbers, each component) that only makes sense in `range`:
    /// `.Field("m_Speed", &CharacterLocomotion::m_Speed, engine::Above(0))`.
    template <class M, class C>
    requires std::is_base_of_v<C, T> TypeBuilder& Field(std::string_view name, M C::*member, FieldRange range)
    {
        m_Info.m_Fields.push_back({std::string(name),
                                   [member, range](void* object, const nlohmann::json& v, FieldReader& r)
                                   {
                                       M& field = static_cast<T*>(object)->*member;
                                       const std::size_t faults = r.Errors().size();
                                       FieldCodec<M>::Read(field, v, r);
                                       if (r.Errors().size() == faults && !detail::WithinRange(field, range))
                                           r.Error("expected " + range.Describe());
                                   },
                                   range});
        return *this;
    }

    /// A named operation for Invoke, SendMessage and animation events: `void ()` or
    /// `void (std::string_view)` (the optional text argument). `accepted` lists the only texts
    /// content may hand it (an animation event's "string"); empty takes any.
    template <auto Method>
    TypeBuilder& Operation(std::string_view name, std::span<const std::string_view> accepted = {})
    {
        Operations::NoteArguments(Operations::Id(name), accepted);
        m_Info.m_Operations[Operations::Id(name)] = [](Component& target, std::string_view argument)
        {
            T& self = static_cast<T&>(target);
            if constexpr (std::is_invocable_v<decltype(Method), T&, std::string_view>)
                (self.*Method)(argument);
            else
            {
                (void)argument;
                (self.*Method)();
            }
        };
        return *this;
    }

private:
    TypeInfo& m_Info;
};

template <class T> TypeBuilder<T> TypeRegistry::Register(std::string_view name)
{
    TypeInfo& info = Add(name, typeid(T));
    if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> &&
                  std::is_default_constructible_v<T>)
        info.m_CreateComponent = [](GameObject& object) -> Component* { return &object.AddComponent<T>(); };
    if constexpr (std::is_base_of_v<Component, T>)
        info.m_FromComponent = [](Component* c) -> void* { return static_cast<T*>(c); };
    if constexpr (std::is_base_of_v<Asset, T>)
    {
        info.m_FromAsset = [](Asset* a) -> void* { return static_cast<T*>(a); };
        if constexpr (!std::is_abstract_v<T>)
            info.m_CreateAsset = []() -> std::unique_ptr<Asset> { return std::make_unique<T>(); };
    }
    return TypeBuilder<T>(info);
}

/// Registers T under `name` before main; T provides `static void Reflect(TypeBuilder<T>&)`.
/// Use as `static const engine::Registrar<KickController> Registration("KickController");` in the .cpp.
template <class T> struct Registrar
{
    explicit Registrar(std::string_view name)
    {
        TypeBuilder<T> builder = TypeRegistry::Register<T>(name);
        if constexpr (requires { T::Reflect(builder); }) T::Reflect(builder);
    }
};

} // namespace engine
