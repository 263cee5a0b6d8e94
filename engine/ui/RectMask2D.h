#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/Rect.h"

namespace engine
{

template <class T> class TypeBuilder;

/// Clips everything below its object to its rectangle: drawing (the draw list carries the clip
/// rectangle) and pointer hits (nothing outside it is hit), as a scroll view's viewport needs.
class RectMask2D final : public Behaviour
{
public:
    /// The clip rectangle in screen pixels.
    Rect ScreenRect() const;

    static void Reflect(TypeBuilder<RectMask2D>& t);
};

} // namespace engine
