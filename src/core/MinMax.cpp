/*
 * Registers both range types for reflection; their picks differ because the field type chooses the
 * overload of Range.
 */
#include "core/MinMax.h"
#include "engine/core/Random.h"

static const engine::Registrar<FloatMinMax> FloatRegistration("FloatMinMax");
static const engine::Registrar<IntMinMax> IntRegistration("IntMinMax");

float FloatMinMax::GetRandom() const
{
    return engine::Random::Range(min, max);
}
int IntMinMax::GetRandom() const
{
    // With min 1 and max 4 this gives 1, 2 or 3.
    return engine::Random::Range(min, max);
}

void FloatMinMax::Reflect(engine::TypeBuilder<FloatMinMax>& type)
{
    type.Field("min", &FloatMinMax::min).Field("max", &FloatMinMax::max);
}

void IntMinMax::Reflect(engine::TypeBuilder<IntMinMax>& type)
{
    type.Field("min", &IntMinMax::min).Field("max", &IntMinMax::max);
}
