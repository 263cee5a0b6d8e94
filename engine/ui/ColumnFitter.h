#pragma once
#include "engine/core/Transform.h"
#include "engine/ui/RectFitter.h"

namespace engine
{

template <class T> class TypeBuilder;

/// Makes its object the column a portrait layout lives in: as wide as the parent until the parent
/// grows wider than `MaxAspect` times its height, then that wide and centred. On a phone the
/// column spans the screen; in a landscape window a portrait layout keeps its shape in the
/// middle and whatever is behind it fills the sides. Only the horizontal placement is the
/// fitter's; the object's vertical anchors and offsets stay as authored.
class ColumnFitter final : public RectFitter
{
public:
    /// Width over height at which the column stops growing wider.
    float MaxAspect() const { return m_MaxAspect; }
    void SetMaxAspect(float aspect)
    {
        m_MaxAspect = aspect;
        GetTransform().NoteChange(WatchedChanges::Kind::Content);
    }

    void Fit() override;

    static void Reflect(TypeBuilder<ColumnFitter>& t);

private:
    float m_MaxAspect = 0.75f;
};

} // namespace engine
