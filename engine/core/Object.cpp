/*
 * Gives each object a slot in a shared table and a copy of that slot's generation. Destruction
 * clears the target, raises the generation and puts the slot on a free list, so a slot and
 * generation pair kept from the old object no longer matches when the slot is reused.
 */
#include "engine/core/Object.h"
#include <algorithm>
#include <cstdlib>
#include <new>

namespace engine
{

Object::Object()
{
    m_InstanceId = s_NextId++;
    if (s_FreeCount > 0)
        m_Slot = s_FreeSlots[--s_FreeCount];
    else
    {
        if (s_SlotCount == s_SlotCapacity)
        {
            // Grows by half again; the free list can never hold more than the table.
            const std::uint32_t capacity = std::max<std::uint32_t>(1024, s_SlotCapacity + s_SlotCapacity / 2);
            auto* slots = static_cast<SlotEntry*>(std::realloc(s_Slots, capacity * sizeof(SlotEntry)));
            if (!slots) throw std::bad_alloc();
            // Stored before the second realloc, which can fail: the old block may already be gone,
            // and the capacity stays unchanged until both arrays have grown.
            s_Slots = slots;
            auto* free =
                static_cast<std::uint32_t*>(std::realloc(s_FreeSlots, capacity * sizeof(std::uint32_t)));
            if (!free) throw std::bad_alloc();
            s_FreeSlots = free;
            s_SlotCapacity = capacity;
        }
        m_Slot = s_SlotCount;
        s_Slots[s_SlotCount++] = SlotEntry{};
    }
    SlotEntry& entry = s_Slots[m_Slot];
    entry.Target = this;
    m_Generation = entry.Generation;
}

Object::~Object()
{
    SlotEntry& entry = s_Slots[m_Slot];
    entry.Target = nullptr;
    ++entry.Generation;
    s_FreeSlots[s_FreeCount++] = m_Slot;
    ++s_Destroyed;
}

} // namespace engine
