/*
 * Keeps the process-wide tables behind reflection: registered types, interned operation names, and
 * the texts each operation accepts. Registrars fill them through Add, Id and NoteArguments;
 * lookups then go by name, type or id. A TypeInfo knows only its own fields and operations, so
 * searches climb the Base chain, and ReadFields shifts the instance pointer along with it. The
 * tables are function-local statics, created on first use, so registration works whatever order
 * the source files initialise in.
 */
#include "engine/reflect/TypeRegistry.h"
#include <algorithm>
#include <cmath>

namespace engine
{

namespace
{
struct Registry
{
    // Owns the entries; both maps hold plain pointers to them, which stay valid when the vector
    // grows because each TypeInfo has its own allocation.
    std::vector<std::unique_ptr<TypeInfo>> Types;
    std::unordered_map<std::string, TypeInfo*> ByName;
    std::unordered_map<std::type_index, TypeInfo*> ByType;
};

Registry& Types()
{
    static Registry registry;
    return registry;
}

/// Transparent hashing: looking up a known name builds no string.
struct NameHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

struct NameTable
{
    std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>> Ids;
    // Index 0 is taken by the empty text, so interned names start at id 1 and Name can answer an
    // unknown id with entry 0.
    std::vector<std::string> Names{""};
};

NameTable& Names()
{
    static NameTable table;
    return table;
}
} // namespace

std::uint32_t Operations::Id(std::string_view name)
{
    NameTable& table = Names();
    if (const auto it = table.Ids.find(name); it != table.Ids.end()) return it->second;
    // The id is the index the name is about to get, so it must be read before the emplace. The
    // first name interned gets 1, the next 2.
    const auto id = static_cast<std::uint32_t>(table.Names.size());
    table.Names.emplace_back(name);
    table.Ids.emplace(std::string(name), id);
    return id;
}

namespace
{
/// What content may hand each operation: `Any` once a type takes any text, else the union of the
/// texts its types list.
struct ArgumentRule
{
    bool Any = false;
    std::vector<std::string> Accepted;
};

std::unordered_map<std::uint32_t, ArgumentRule>& ArgumentRules()
{
    static std::unordered_map<std::uint32_t, ArgumentRule> rules;
    return rules;
}
} // namespace

void Operations::NoteArguments(std::uint32_t id, std::span<const std::string_view> accepted)
{
    // Creates the rule on first mention. Several types may share an operation name, and so an id;
    // their lists merge, and one empty list sets `Any` for good, whatever the order of
    // registration.
    ArgumentRule& rule = ArgumentRules()[id];
    if (accepted.empty()) rule.Any = true;
    for (std::string_view text : accepted)
        if (std::find(rule.Accepted.begin(), rule.Accepted.end(), text) == rule.Accepted.end())
            rule.Accepted.emplace_back(text);
}

bool Operations::Accepts(std::uint32_t id, std::string_view argument)
{
    const auto it = ArgumentRules().find(id);
    if (it == ArgumentRules().end() || it->second.Any) return true;
    const std::vector<std::string>& accepted = it->second.Accepted;
    return std::find(accepted.begin(), accepted.end(), argument) != accepted.end();
}

std::string Operations::AcceptedArguments(std::uint32_t id)
{
    const auto it = ArgumentRules().find(id);
    // Empty also for an operation without a rule, which matches Accepts returning true for it.
    if (it == ArgumentRules().end() || it->second.Any) return {};
    std::string list;
    for (const std::string& text : it->second.Accepted)
        list += (list.empty() ? "" : ", ") + text;
    return list;
}

const std::string& Operations::Name(std::uint32_t id)
{
    const NameTable& table = Names();
    return id < table.Names.size() ? table.Names[id] : table.Names[0];
}

std::string FieldRange::Describe() const
{
    const auto number = [](double value)
    {
        std::string text = std::to_string(value);
        // 0.500000 reads as 0.5, 3.000000 as 3.
        text.erase(text.find_last_not_of('0') + 1);
        // The decimal point stops the trimming, so zeros of the whole part survive: 10 goes from
        // "10.000000" to "10." and then to "10".
        if (!text.empty() && text.back() == '.') text.pop_back();
        return text;
    };
    // An infinite bound counts as no bound, so Above(0) has only a low end and reads "a number
    // above 0".
    const bool low = std::isfinite(Min);
    const bool high = std::isfinite(Max);
    if (low && high)
        return "a number from " + number(Min) + (MinIncluded ? "" : " (not included)") + " to " +
               number(Max) + (MaxIncluded ? "" : " (not included)");
    if (low) return MinIncluded ? "a number of " + number(Min) + " or more" : "a number above " + number(Min);
    if (high)
        return MaxIncluded ? "a number of " + number(Max) + " or less" : "a number below " + number(Max);
    return "a number";
}

const TypeInfo* TypeInfo::Base() const
{
    // Registrars run in an unspecified order across files, so the base is looked up on first use.
    if (!m_BaseResolved)
    {
        m_Base = m_BaseType == typeid(void) ? nullptr : TypeRegistry::Find(m_BaseType);
        // A declared base that is not registered yet leaves this false, so the next call looks
        // again instead of caching the null.
        m_BaseResolved = m_Base != nullptr || m_BaseType == typeid(void);
    }
    return m_Base;
}

bool TypeInfo::IsA(const TypeInfo& other) const
{
    // Comparing addresses is enough, since Add keeps a single TypeInfo per type.
    for (const TypeInfo* t = this; t; t = t->Base())
        if (t == &other) return true;
    return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const
{
    // Own fields come first, so a field here hides one of the same name in a base. A field's Read
    // expects a pointer to the type that declared it, which for an inherited field is the base
    // part of the object, as ReadFields arranges.
    for (const FieldInfo& field : m_Fields)
        if (field.Name == name) return &field;
    const TypeInfo* base = Base();
    return base ? base->FindField(name) : nullptr;
}

OperationFn TypeInfo::FindOperation(std::uint32_t operationId) const
{
    // The most derived registration wins, so a type can replace an operation of its base.
    if (const auto it = m_Operations.find(operationId); it != m_Operations.end()) return it->second;
    const TypeInfo* base = Base();
    return base ? base->FindOperation(operationId) : nullptr;
}

const TypeInfo* TypeRegistry::Find(std::string_view name)
{
    const auto& byName = Types().ByName;
    const auto it = byName.find(std::string(name));
    return it == byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(const std::type_info& type)
{
    return Find(std::type_index(type));
}

const TypeInfo* TypeRegistry::Find(std::type_index type)
{
    const auto& byType = Types().ByType;
    const auto it = byType.find(type);
    return it == byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All()
{
    std::vector<const TypeInfo*> all;
    for (const auto& t : Types().Types)
        all.push_back(t.get());
    // Registration order varies between source files; sorting by name gives callers a stable
    // order.
    std::sort(all.begin(), all.end(),
              [](const TypeInfo* a, const TypeInfo* b) { return a->Name() < b->Name(); });
    return all;
}

TypeInfo& TypeRegistry::Add(std::string_view name, std::type_index type)
{
    Registry& registry = Types();
    // Registering a type again returns its existing entry and ignores the new name.
    if (const auto it = registry.ByType.find(type); it != registry.ByType.end()) return *it->second;
    auto info = std::make_unique<TypeInfo>();
    info->m_Name = name;
    info->m_Type = type;
    TypeInfo& ref = *info;
    // If two types share a name, the later one takes over the lookup by name, while both remain
    // reachable by type.
    registry.ByName[ref.m_Name] = &ref;
    registry.ByType[type] = &ref;
    registry.Types.push_back(std::move(info));
    return ref;
}

} // namespace engine

#include "engine/reflect/FieldReader.h"
#include <nlohmann/json.hpp>

namespace engine
{

// Reads what it can: a bad or unknown field is reported and the loop goes on to the next key.
// Fields missing from the JSON keep the values the instance already had.
void TypeInfo::ReadFields(void* instance, const nlohmann::json& object, FieldReader& reader,
                          std::initializer_list<std::string_view> skip) const
{
    if (!object.is_object())
    {
        reader.Error("expected an object of fields for " + m_Name);
        return;
    }
    for (const auto& [key, value] : object.items())
    {
        if (std::find(skip.begin(), skip.end(), std::string_view(key)) != skip.end()) continue;
        FieldReader::Scope scope(reader, key);
        // Moves in step with `t`: a field's reader casts this void pointer straight to the
        // declaring type, and a base part may lie at another address than the whole object.
        void* part = instance;
        const FieldInfo* field = nullptr;
        for (const TypeInfo* t = this; t && part; t = t->Base())
        {
            for (const FieldInfo& f : t->m_Fields)
                if (f.Name == key)
                {
                    field = &f;
                    break;
                }
            // Must stop before the shift below, or a field found in `t` would be read through a
            // pointer to the base of `t`.
            if (field || !t->m_ToBase) break;
            part = t->m_ToBase(part);
        }
        if (!field)
        {
            reader.Error("unknown field '" + key + "' of " + m_Name);
            continue;
        }
        field->Read(part, value, reader);
    }
}

} // namespace engine
