#pragma once
#include "engine/core/Object.h"
#include <array>
#include <cstddef>
#include <cstdint>

namespace engine
{

class Transform;

/// Counts the changes to watched transforms and their objects (Transform::SetWatched; every UI
/// object's is), process-wide, so that a system depending on all of them (the UI's layout and
/// pointer hits) can tell what changed since it last looked instead of looking again at
/// everything. The transforms themselves remember when they, and anything below them, last
/// changed (Transform::ChangedAt, SubtreeChangedAt); here is the running count and a short record
/// of which transforms moved.
class WatchedChanges
{
public:
    enum class Kind : std::uint8_t
    {
        Moved,     ///< its pose changed, or the extent it stands for (a UI rectangle's size)
        Content,   ///< something measured on it (a label's text, a layout setting)
        Structure, ///< activation, destruction, components, children, what takes the pointer
    };

    /// Rises with every change noted.
    static std::uint64_t Revision() { return s_Revision; }
    /// Rises with every structural change noted.
    static std::uint64_t StructureRevision() { return s_StructureRevision; }

    /// Counts a change noted on a watched transform; the new revision. Transform::NoteChange calls it.
    static std::uint64_t Count(const Transform& transform, Kind kind);

    /// Calls `visit(const Transform&)` for each transform still alive that moved after `revision`,
    /// in the order of the moves. False when the record no longer reaches back that far (more
    /// moves than it keeps): then the caller has to assume that anything may have moved.
    template <class Visit> static bool ForEachMovedSince(std::uint64_t revision, Visit&& visit)
    {
        if (s_DroppedUpTo > revision) return false;
        const std::uint64_t kept = s_Logged < LogSize ? s_Logged : LogSize;
        for (std::uint64_t i = s_Logged - kept; i < s_Logged; ++i)
        {
            const Entry& entry = s_Log[i % LogSize];
            if (entry.Revision > revision && Object::Resolve(entry.Slot, entry.Generation))
                visit(*entry.Node);
        }
        return true;
    }

private:
    struct Entry
    {
        const Transform* Node;
        std::uint32_t Slot;
        std::uint32_t Generation;
        std::uint64_t Revision;
    };
    static constexpr std::size_t LogSize = 64;

    static inline std::array<Entry, LogSize> s_Log{};
    /// Entries ever written, and the revision of the newest one overwritten since.
    static inline std::uint64_t s_Logged = 0;
    static inline std::uint64_t s_DroppedUpTo = 0;
    static inline std::uint64_t s_Revision = 1;
    static inline std::uint64_t s_StructureRevision = 1;
};

} // namespace engine
