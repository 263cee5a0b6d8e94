#include "engine/core/Object.h"
#include <vector>

namespace engine
{

namespace
{
struct SlotEntry
{
    Object* Target = nullptr;
    std::uint32_t Generation = 1;
};

struct SlotTable
{
    std::vector<SlotEntry> Entries;
    std::vector<std::uint32_t> Free;
    std::uint64_t NextId = 1;
};

SlotTable& Slots()
{
    static SlotTable table;
    return table;
}
} // namespace

Object::Object()
{
    SlotTable& table = Slots();
    m_InstanceId = table.NextId++;
    if (table.Free.empty())
    {
        m_Slot = static_cast<std::uint32_t>(table.Entries.size());
        table.Entries.push_back({});
    }
    else
    {
        m_Slot = table.Free.back();
        table.Free.pop_back();
    }
    SlotEntry& entry = table.Entries[m_Slot];
    entry.Target = this;
    m_Generation = entry.Generation;
}

Object::~Object()
{
    SlotTable& table = Slots();
    SlotEntry& entry = table.Entries[m_Slot];
    entry.Target = nullptr;
    ++entry.Generation;
    table.Free.push_back(m_Slot);
}

Object* Object::Resolve(std::uint32_t slot, std::uint32_t generation)
{
    const SlotTable& table = Slots();
    if (slot >= table.Entries.size()) return nullptr;
    const SlotEntry& entry = table.Entries[slot];
    return entry.Generation == generation ? entry.Target : nullptr;
}

} // namespace engine
