#pragma once
#include "engine/reflect/Reflect.h"
#include <utility>

namespace engine
{

/// How two touching colliders' friction or bounciness combine. When the two sides ask for different
/// rules, the later one in this list wins (Maximum over Multiply over Minimum over Average).
enum class PhysicMaterialCombine
{
    Average = 0,
    Multiply = 1,
    Minimum = 2,
    Maximum = 3,
};

template <> struct EnumNames<PhysicMaterialCombine>
{
    static constexpr std::pair<PhysicMaterialCombine, const char*> Values[] = {
        {PhysicMaterialCombine::Average, "Average"},
        {PhysicMaterialCombine::Multiply, "Multiply"},
        {PhysicMaterialCombine::Minimum, "Minimum"},
        {PhysicMaterialCombine::Maximum, "Maximum"},
    };
    static constexpr std::size_t Count = 4;
};

/// Surface properties of a collider, authored inline on the collider ("material": {...}).
struct PhysicMaterial
{
    /// 0 keeps no energy in a bounce, 1 keeps all of it.
    float Bounciness = 0.0f;
    float Friction = 0.6f;
    PhysicMaterialCombine FrictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine BounceCombine = PhysicMaterialCombine::Average;

    /// The value two sides agree on under the rule that wins between `a` and `b`.
    static float Combine(float x, PhysicMaterialCombine a, float y, PhysicMaterialCombine b);

    bool operator==(const PhysicMaterial&) const = default;
    static void Reflect(TypeBuilder<PhysicMaterial>& type);
};

} // namespace engine
