/*
 * Registers a surface material's fields and their ranges for reflection, and merges the friction
 * or bounciness of two touching surfaces into one number under the stronger of their combine
 * rules.
 */
#include "engine/physics/PhysicMaterial.h"
#include <algorithm>

namespace engine
{

static const Registrar<PhysicMaterial> Registration("PhysicMaterial");

void PhysicMaterial::Reflect(TypeBuilder<PhysicMaterial>& type)
{
    type.Field("bounciness", &PhysicMaterial::Bounciness, Between(0, 1))
        .Field("friction", &PhysicMaterial::Friction, AtLeast(0))
        .Field("frictionCombine", &PhysicMaterial::FrictionCombine)
        .Field("bounceCombine", &PhysicMaterial::BounceCombine);
}

namespace
{
// Ranks the rules for Combine. Multiply (2) outranks Minimum (1) although its enum value is the
// lower, so enum values can't be compared directly: 0.5 under Multiply with 0.4 under Minimum
// gives 0.2.
int Priority(PhysicMaterialCombine rule)
{
    switch (rule)
    {
    case PhysicMaterialCombine::Average:
        return 0;
    case PhysicMaterialCombine::Minimum:
        return 1;
    case PhysicMaterialCombine::Multiply:
        return 2;
    case PhysicMaterialCombine::Maximum:
        return 3;
    }
    return 0;
}
} // namespace

float PhysicMaterial::Combine(float x, PhysicMaterialCombine a, float y, PhysicMaterialCombine b)
{
    const PhysicMaterialCombine rule = Priority(a) >= Priority(b) ? a : b;
    switch (rule)
    {
    case PhysicMaterialCombine::Average:
        return (x + y) * 0.5f;
    case PhysicMaterialCombine::Minimum:
        return std::min(x, y);
    case PhysicMaterialCombine::Multiply:
        return x * y;
    case PhysicMaterialCombine::Maximum:
        return std::max(x, y);
    }
    return (x + y) * 0.5f;
}

} // namespace engine
