#pragma once
#include <cstdint>

namespace engine
{

/// Base of everything the World owns (game objects and components). Each object has a slot in
/// a process-wide table so that weak `Ref`s can tell, in O(1), whether it still exists.
class Object
{
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Unique for the whole run, increasing in creation order.
    std::uint64_t InstanceId() const { return m_InstanceId; }

    /// True once Destroy has been asked for (the object may live on until the end of the frame).
    bool IsDestroyRequested() const { return m_DestroyRequested; }

    /// Lookup used by Ref: the object in `slot` if it still carries `generation`. Every Ref read
    /// comes here, so it is two loads and a compare.
    static Object* Resolve(std::uint32_t slot, std::uint32_t generation)
    {
        if (slot >= s_SlotCount) return nullptr;
        const SlotEntry& entry = s_Slots[slot];
        return entry.Generation == generation ? entry.Target : nullptr;
    }
    std::uint32_t Slot() const { return m_Slot; }
    std::uint32_t Generation() const { return m_Generation; }
    /// Objects destroyed so far in the run. While it stands still, every Ref that resolved
    /// still does: a loop over many Refs checked once can skip the table until it moves.
    static std::uint64_t DestroyedCount() { return s_Destroyed; }

protected:
    void MarkDestroyRequested() { m_DestroyRequested = true; }
    friend class World;

private:
    struct SlotEntry
    {
        Object* Target = nullptr;
        std::uint32_t Generation = 1;
    };
    // Plain data, set up before any constructor runs and never torn down: objects may outlive
    // static destruction.
    static inline SlotEntry* s_Slots = nullptr;
    static inline std::uint32_t s_SlotCount = 0;
    static inline std::uint32_t s_SlotCapacity = 0;
    static inline std::uint32_t* s_FreeSlots = nullptr;
    static inline std::uint32_t s_FreeCount = 0;
    static inline std::uint64_t s_NextId = 1;
    static inline std::uint64_t s_Destroyed = 0;

    std::uint64_t m_InstanceId;
    std::uint32_t m_Slot;
    std::uint32_t m_Generation;
    bool m_DestroyRequested = false;
};

} // namespace engine
