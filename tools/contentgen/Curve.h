#pragma once
#include <initializer_list>
#include <utility>
#include <vector>

namespace contentgen
{

/// A scalar through authored keys with monotone cubic interpolation: it never overshoots its keys
/// (a foot keyed on the ground stays on the ground), eases in and out at the ends, and with
/// `Periodic` wraps smoothly from the last key to the first (the last key repeats the first).
class Curve
{
public:
    enum class Ends
    {
        Flat,
        Periodic
    };

    Curve() = default;
    Curve(std::initializer_list<std::pair<float, float>> keys, Ends ends = Ends::Flat);
    Curve(std::vector<float> times, std::vector<float> values, Ends ends = Ends::Flat);

    float operator()(float time) const;

private:
    void ComputeSlopes();

    std::vector<float> m_Times;
    std::vector<float> m_Values;
    std::vector<float> m_Slopes;
    Ends m_Ends = Ends::Flat;
};

/// 0 at `from`, 1 at `to`, with zero slope at both ends; clamped outside.
float SmoothStep(float from, float to, float x);

} // namespace contentgen
