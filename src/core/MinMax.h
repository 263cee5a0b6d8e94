#pragma once
#include "engine/reflect/Reflect.h"

/// An authored value range with a random pick. The pair is kept as authored: neither ordered
/// nor validated.
template <class T> class MinMax
{
public:
    MinMax() = default;
    MinMax(T minValue, T maxValue) : min(minValue), max(maxValue) {}
    virtual ~MinMax() = default;

    T Min() const { return min; }
    T Max() const { return max; }
    virtual T GetRandom() const = 0;

    T min{};
    T max{};
};

/// A float range; GetRandom is uniform in [min, max], both ends included.
class FloatMinMax : public MinMax<float>
{
public:
    using MinMax::MinMax;
    float GetRandom() const override;
    static void Reflect(engine::TypeBuilder<FloatMinMax>& type);
};

/// An integer range; GetRandom is uniform in [min, max), max excluded.
class IntMinMax : public MinMax<int>
{
public:
    using MinMax::MinMax;
    int GetRandom() const override;
    static void Reflect(engine::TypeBuilder<IntMinMax>& type);
};
