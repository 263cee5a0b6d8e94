/*
 * Rounds in double precision, then narrows to float and removes negative zero.
 */
#include "Json.h"
#include <cmath>

namespace contentgen
{

float Quantize(float value, float step)
{
    const float q = static_cast<float>(std::round(static_cast<double>(value) / step) * step);
    return q == 0.0f ? 0.0f : q;
}

} // namespace contentgen
