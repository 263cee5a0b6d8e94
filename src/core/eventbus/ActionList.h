#pragma once
#include "core/eventbus/RaiseState.h"
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace eventbus
{

/// The entries of one event name, in subscription order. A removal while the bus is raising marks
/// the entry instead of erasing it, so a walk's indices keep meaning the same entries: a callback
/// may unsubscribe itself or any other entry, and a marked entry is never called again, even by
/// the raise that is running. `Compact` drops the marks once the bus is idle.
template <class Entry> class ActionList
{
public:
    void Append(std::unique_ptr<Entry> entry)
    {
        m_Slots.push_back(Slot{std::move(entry), false});
        ++m_LiveCount;
    }

    /// Removes the earliest live entry that `matches` accepts; nothing changes when none does.
    template <class Match> void RemoveFirst(const Match& matches, RaiseState& raise)
    {
        for (std::size_t i = 0; i < m_Slots.size(); ++i)
        {
            if (m_Slots[i].Removed || !matches(*m_Slots[i].Value)) continue;
            RemoveAt(i, raise);
            return;
        }
    }

    void RemoveAll(RaiseState& raise)
    {
        if (!raise.IsRaising())
        {
            m_Slots.clear();
            m_LiveCount = 0;
            return;
        }
        for (Slot& slot : m_Slots)
            slot.Removed = true;
        m_LiveCount = 0;
        raise.DeferTidy();
    }

    /// Calls `visit` on the live entries, latest first. The count is taken once at the start and each
    /// index is checked against the current length, so entries appended by a callback wait for the
    /// next raise.
    template <class Visit> void WalkBackward(const Visit& visit)
    {
        const std::size_t count = m_Slots.size();
        for (std::size_t i = count; i-- > 0;)
        {
            if (i >= m_Slots.size() || m_Slots[i].Removed) continue;
            // The entry lives on the heap, so a callback that appends (and so moves the slots) leaves it in
            // place.
            visit(static_cast<const Entry&>(*m_Slots[i].Value));
        }
    }

    void Compact()
    {
        if (m_Slots.size() == m_LiveCount) return;
        std::erase_if(m_Slots, [](const Slot& slot) { return slot.Removed; });
    }

    bool IsEmpty() const { return m_LiveCount == 0; }

    /// Live entries, marked ones excluded.
    std::size_t Count() const { return m_LiveCount; }

private:
    struct Slot
    {
        std::unique_ptr<Entry> Value;
        bool Removed;
    };

    void RemoveAt(std::size_t index, RaiseState& raise)
    {
        --m_LiveCount;
        if (!raise.IsRaising())
        {
            m_Slots.erase(m_Slots.begin() + static_cast<std::ptrdiff_t>(index));
            return;
        }
        m_Slots[index].Removed = true;
        raise.DeferTidy();
    }

    std::vector<Slot> m_Slots;
    std::size_t m_LiveCount = 0;
};

} // namespace eventbus
