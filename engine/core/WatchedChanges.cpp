/*
 * Numbers every change counted here and logs moves in a ring, where a new entry overwrites the
 * oldest once it is full.
 */
#include "engine/core/WatchedChanges.h"
#include "engine/core/Transform.h"

namespace engine
{

std::uint64_t WatchedChanges::Count(const Transform& transform, Kind kind)
{
    const std::uint64_t revision = ++s_Revision;
    if (kind == Kind::Structure) s_StructureRevision = revision;
    if (kind != Kind::Moved) return revision;
    // A transform moving again before anything else moved is one entry.
    if (s_Logged > 0)
    {
        Entry& last = s_Log[(s_Logged - 1) % LogSize];
        // A new transform can reuse a destroyed one's address, so slot and generation must match
        // too.
        if (last.Node == &transform && last.Slot == transform.Slot() &&
            last.Generation == transform.Generation())
        {
            last.Revision = revision;
            return revision;
        }
    }
    Entry& entry = s_Log[s_Logged % LogSize];
    // Must read the old entry's revision before it is overwritten.
    if (s_Logged >= LogSize) s_DroppedUpTo = entry.Revision;
    entry = {&transform, transform.Slot(), transform.Generation(), revision};
    ++s_Logged;
    return revision;
}

} // namespace engine
