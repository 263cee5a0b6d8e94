/*
 * Holds the non-template half of the field codecs: reading rotations, resolving object and asset
 * references, and naming types for messages. The Ref and asset codecs call ReadObjectRef or
 * ReadAssetRef first, then check the type themselves and call a Report function on a mismatch.
 * Faults go to the FieldReader instead of being thrown, so success is judged by a null result or
 * by whether the error count grew.
 */
#include "engine/reflect/Reflect.h"
#include "engine/core/MathUtil.h"
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace engine
{

void FieldCodec<glm::quat>::Read(glm::quat& out, const nlohmann::json& v, FieldReader& r)
{
    glm::vec3 euler(0.0f);
    // The vector codec returns nothing, so an unchanged error count is the sign of success. A
    // faulty value such as [10, "x", 0] may half fill `euler`, but leaves `out` as it was.
    const std::size_t before = r.Errors().size();
    FieldCodec<glm::vec3>::Read(euler, v, r);
    if (r.Errors().size() == before) out = math::Euler(euler);
}

namespace detail
{

namespace
{
// False means either null or a fault; `isNull` tells them apart, so that callers clear the field
// on null and keep its old value on a fault.
bool ReadKeyed(const nlohmann::json& v, FieldReader& r, const char* key, std::string& out, bool& isNull)
{
    isNull = v.is_null();
    if (isNull) return false;
    // The order matters: `contains` must pass before the const operator[], which requires the key
    // to exist.
    if (!v.is_object() || v.size() != 1 || !v.contains(key) || !v[key].is_string())
    {
        r.Error(std::string("expected {\"") + key + "\": \"...\"} or null");
        return false;
    }
    out = v[key].get<std::string>();
    return true;
}
} // namespace

GameObject* ReadObjectRef(const nlohmann::json& v, FieldReader& r, bool& isNull)
{
    std::string path;
    if (!ReadKeyed(v, r, "ref", path, isNull)) return nullptr;
    GameObject* object = r.ResolveObject(path);
    if (!object) r.Error("broken reference: no object at '" + path + "'");
    return object;
}

Asset* ReadAssetRef(const nlohmann::json& v, FieldReader& r, bool& isNull)
{
    std::string path;
    if (!ReadKeyed(v, r, "asset", path, isNull)) return nullptr;
    // A reference to a broken asset is reported once, by the resolver, with the asset's own fault.
    const std::size_t faults = r.Errors().size();
    Asset* asset = r.ResolveAsset(path);
    if (!asset && r.Errors().size() == faults) r.Error("broken reference: no asset '" + path + "'");
    return asset;
}

void ReportWrongComponent(FieldReader& r, const GameObject& object, const char* typeName)
{
    r.Error("broken reference: '" + object.Path() + "' has no " + typeName);
}

void ReportWrongAsset(FieldReader& r, const Asset& asset, const char* typeName)
{
    r.Error("broken reference: asset '" + asset.Path() + "' is not a " + typeName);
}

const char* TypeNameOf(const std::type_info& type)
{
    // Demangled once per type; the strings live for the whole run.
    static std::unordered_map<std::type_index, std::string> names;
    auto [it, inserted] = names.try_emplace(std::type_index(type));
    if (inserted)
    {
        if (const TypeInfo* info = TypeRegistry::Find(type))
            it->second = info->Name();
        else
        {
            int status = 0;
            // __cxa_demangle returns malloc'd memory, hence std::free as the deleter.
            std::unique_ptr<char, void (*)(void*)> demangled(
                abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
            it->second = status == 0 && demangled ? demangled.get() : type.name();
            if (it->second.rfind("engine::", 0) == 0) it->second = it->second.substr(8);
        }
    }
    // Rehashing an unordered_map does not move its elements, so pointers handed out earlier stay
    // valid as more names are added.
    return it->second.c_str();
}

} // namespace detail
} // namespace engine
