#pragma once
#include "engine/assets/Asset.h"
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine
{

class Component;
class GameObject;
class FieldReader;

/// Interned operation names: the id of a name is computed once, then calls go by id.
class Operations
{
public:
    static std::uint32_t Id(std::string_view name);
    static const std::string& Name(std::uint32_t id);

    /// Notes one type's registration of an operation, with the texts it takes from content
    /// (empty: any text). Called by TypeBuilder::Operation.
    static void NoteArguments(std::uint32_t id, std::span<const std::string_view> accepted);
    /// Whether content may hand `argument` to the operation: some type that has it takes any
    /// text, or lists this one. True for an operation no type has.
    static bool Accepts(std::uint32_t id, std::string_view argument);
    /// The texts the operation takes, "A, B" (for messages); empty when it takes any.
    static std::string AcceptedArguments(std::uint32_t id);
};

using OperationFn = void (*)(Component& target, std::string_view argument);

/// The values a numeric field accepts, declared with the field in its type's reflection.
struct FieldRange
{
    double Min = -std::numeric_limits<double>::infinity();
    double Max = std::numeric_limits<double>::infinity();
    bool MinIncluded = true;
    bool MaxIncluded = true;

    bool Contains(double value) const
    {
        return (MinIncluded ? value >= Min : value > Min) && (MaxIncluded ? value <= Max : value < Max);
    }
    /// "a number above 0", "a number from 0 to 1"...
    std::string Describe() const;
};

/// Speeds, sizes, masses: strictly positive.
constexpr FieldRange Above(double min)
{
    return {min, std::numeric_limits<double>::infinity(), false, true};
}
/// Delays, counts, distances: `min` itself allowed.
constexpr FieldRange AtLeast(double min)
{
    return {min, std::numeric_limits<double>::infinity(), true, true};
}
/// Fractions and the like, both ends included.
constexpr FieldRange Between(double min, double max)
{
    return {min, max, true, true};
}

/// A serialisable field: its name, how to read it from authored JSON into an object, and the
/// range its values must lie in when it has one.
struct FieldInfo
{
    std::string Name;
    std::function<void(void* object, const nlohmann::json& value, FieldReader& reader)> Read;
    std::optional<FieldRange> Range;
};

/// What the registry knows about one component or data-asset type.
class TypeInfo
{
public:
    const std::string& Name() const { return m_Name; }
    bool IsComponent() const { return m_CreateComponent != nullptr; }
    bool IsAsset() const { return m_CreateAsset != nullptr; }
    const TypeInfo* Base() const;
    /// True for this type and every type derived from it.
    bool IsA(const TypeInfo& other) const;

    /// Field by name, searching base types too.
    const FieldInfo* FindField(std::string_view name) const;
    OperationFn FindOperation(std::uint32_t operationId) const;

    Component* AddTo(GameObject& object) const { return m_CreateComponent(object); }
    std::unique_ptr<Asset> CreateAsset() const { return m_CreateAsset(); }

    /// Reads the fields of a JSON object into an instance of this type. Fields may come from base
    /// types; unknown keys (other than those in `skip`) are reported.
    void ReadFields(void* instance, const nlohmann::json& object, FieldReader& reader,
                    std::initializer_list<std::string_view> skip = {}) const;
    /// Pointer to this type's part of a component or asset of this type.
    void* FromComponent(Component* c) const { return m_FromComponent ? m_FromComponent(c) : nullptr; }
    void* FromAsset(Asset* a) const { return m_FromAsset ? m_FromAsset(a) : nullptr; }

private:
    friend class TypeRegistry;
    template <class T> friend class TypeBuilder;
    std::string m_Name;
    std::type_index m_Type = typeid(void);
    std::type_index m_BaseType = typeid(void);
    Component* (*m_CreateComponent)(GameObject&) = nullptr;
    std::unique_ptr<Asset> (*m_CreateAsset)() = nullptr;
    std::vector<FieldInfo> m_Fields;
    void* (*m_FromComponent)(Component*) = nullptr;
    void* (*m_FromAsset)(Asset*) = nullptr;
    void* (*m_ToBase)(void*) = nullptr;
    std::unordered_map<std::uint32_t, OperationFn> m_Operations;
    mutable const TypeInfo* m_Base = nullptr;
    mutable bool m_BaseResolved = false;
};

template <class T> class TypeBuilder;

/// The process-wide table of registered types, filled by static `Registrar`s before main.
class TypeRegistry
{
public:
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(const std::type_info& type);
    static const TypeInfo* Find(std::type_index type);
    template <class T> static const TypeInfo* Of() { return Find(typeid(T)); }
    static std::vector<const TypeInfo*> All();

    template <class T> static TypeBuilder<T> Register(std::string_view name);

private:
    template <class T> friend class TypeBuilder;
    static TypeInfo& Add(std::string_view name, std::type_index type);
};

} // namespace engine
