#pragma once
#include "engine/assets/Asset.h"
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <nlohmann/json_fwd.hpp>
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
};

using OperationFn = void (*)(Component& target, std::string_view argument);

/// A serialisable field: its name and how to read it from authored JSON into an object.
struct FieldInfo
{
    std::string Name;
    std::function<void(void* object, const nlohmann::json& value, FieldReader& reader)> Read;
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
