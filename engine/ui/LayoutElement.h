#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace engine
{

template <class T> class TypeBuilder;

/// Overrides what layout groups and content size fitters see of an object: its preferred size,
/// or that it takes no place at all.
class LayoutElement final : public Behaviour
{
public:
    /// Left where it is by layout groups, and left out of their sizes.
    bool IgnoreLayout() const { return m_IgnoreLayout; }
    void SetIgnoreLayout(bool ignore)
    {
        m_IgnoreLayout = ignore;
        GetTransform().NoteChange(WatchedChanges::Kind::Content);
    }
    /// Negative means "not set": the object's own content decides.
    float PreferredWidth() const { return m_PreferredWidth; }
    float PreferredHeight() const { return m_PreferredHeight; }
    void SetPreferredSize(float width, float height);

    static void Reflect(TypeBuilder<LayoutElement>& t);

private:
    bool m_IgnoreLayout = false;
    float m_PreferredWidth = -1.0f;
    float m_PreferredHeight = -1.0f;
};

} // namespace engine
