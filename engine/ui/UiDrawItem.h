#pragma once
#include "engine/ui/Rect.h"

namespace engine
{

class Graphic;

/// One graphic to draw, in drawing order, with the clip rectangle of the masks above it. The
/// UI draw pass reads the graphic's own data (world corners, colour, sprite or text layout).
struct UiDrawItem
{
    const Graphic* Source = nullptr;
    /// Screen pixels; only meaningful when `Clipped`.
    Rect Clip;
    bool Clipped = false;
    /// The sorting order of the canvas it belongs to.
    int SortingOrder = 0;
};

} // namespace engine
