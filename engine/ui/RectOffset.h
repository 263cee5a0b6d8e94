#pragma once

namespace engine
{

template <class T> class TypeBuilder;

/// Space kept free inside a rectangle's edges, in canvas units: `{"left": 20, "top": 10}`.
struct RectOffset
{
    float Left = 0.0f;
    float Right = 0.0f;
    float Top = 0.0f;
    float Bottom = 0.0f;

    float Horizontal() const { return Left + Right; }
    float Vertical() const { return Top + Bottom; }
    /// Left + right for axis 0, top + bottom for axis 1.
    float Along(int axis) const { return axis == 0 ? Horizontal() : Vertical(); }

    static void Reflect(TypeBuilder<RectOffset>& t);
};

} // namespace engine
