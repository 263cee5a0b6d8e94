#pragma once
#include "core/eventbus/ActionList.h"
#include "core/eventbus/RaiseState.h"
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace eventbus
{

/// Event name → its entries. Lookups take any string view and build no string, so a raise by name
/// allocates nothing; only the first subscription of a name copies it. A name whose list has no
/// live entry is dropped at once, or by `Tidy` when the bus was raising.
template <class Entry> class ActionTable
{
public:
    using List = ActionList<Entry>;

    /// The name's list, or null; never creates one.
    List* Find(std::string_view name)
    {
        const auto it = m_Lists.find(name);
        return it == m_Lists.end() ? nullptr : &it->second;
    }

    List& FindOrAdd(std::string_view name)
    {
        if (List* list = Find(name)) return *list;
        return m_Lists.try_emplace(std::string(name)).first->second;
    }

    /// Drops `name` if `list` (its list) has no live entry; while raising, leaves that to `Tidy`.
    void RemoveIfEmpty(std::string_view name, const List& list, RaiseState& raise)
    {
        if (!list.IsEmpty()) return;
        if (raise.IsRaising())
        {
            raise.DeferTidy();
            return;
        }
        const auto it = m_Lists.find(name);
        if (it != m_Lists.end()) m_Lists.erase(it);
    }

    void Clear(RaiseState& raise)
    {
        if (!raise.IsRaising())
        {
            m_Lists.clear();
            return;
        }
        for (auto& [name, list] : m_Lists)
            list.RemoveAll(raise);
    }

    /// Drops marked entries and emptied names; only while the bus is idle.
    void Tidy()
    {
        for (auto it = m_Lists.begin(); it != m_Lists.end();)
        {
            it->second.Compact();
            it = it->second.IsEmpty() ? m_Lists.erase(it) : std::next(it);
        }
    }

    /// True when no name has a live entry.
    bool IsEmpty() const
    {
        for (const auto& [name, list] : m_Lists)
            if (!list.IsEmpty()) return false;
        return true;
    }

private:
    struct NameHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept
        {
            return std::hash<std::string_view>{}(name);
        }
    };

    std::unordered_map<std::string, List, NameHash, std::equal_to<>> m_Lists;
};

} // namespace eventbus
