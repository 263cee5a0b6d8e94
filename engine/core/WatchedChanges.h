#pragma once
#include <cstdint>

namespace engine
{

/// Counts the changes to watched transforms and their objects (Transform::SetWatched; every UI
/// object's is), process-wide, so that a system depending on all of them (the UI's layout and
/// pointer hits) can tell what changed since it last looked instead of looking again at
/// everything. The transforms themselves remember when they, and anything below them, last
/// changed (Transform::ChangedAt, SubtreeChangedAt); here is the running count.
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
    static std::uint64_t Count(Kind kind)
    {
        const std::uint64_t revision = ++s_Revision;
        if (kind == Kind::Structure) s_StructureRevision = revision;
        return revision;
    }

private:
    static inline std::uint64_t s_Revision = 1;
    static inline std::uint64_t s_StructureRevision = 1;
};

} // namespace engine
