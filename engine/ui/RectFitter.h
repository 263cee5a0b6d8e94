#pragma once
#include "engine/core/Behaviour.h"

namespace engine
{

template <class T> class TypeBuilder;

/// Base of the components that size or place their own object's rectangle before its children
/// are laid out (ContentSizeFitter, ColumnFitter). The canvas's layout pass finds an object's
/// fitter with one lookup, so an object carries at most one.
class RectFitter : public Behaviour
{
public:
    /// Applies the fit now; the canvas's layout pass calls it every frame.
    virtual void Fit() = 0;

    static void Reflect(TypeBuilder<RectFitter>& t);
};

} // namespace engine
