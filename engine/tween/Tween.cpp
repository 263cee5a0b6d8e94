/*
 * Finds the right world's TweenSystem and either fills in a new TweenRecord there or passes a
 * request on to it. Starting a tween only stores its settings and returns a handle; no getter is
 * called here. Moves use the transform's own world, while To and Shake use the current one.
 * Complete, Kill and IsTweening search the world of the target they are given.
 */
#include "engine/tween/Tween.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"

namespace engine
{

namespace
{
/// The world a target lives in: a scene object's or component's own, else the current one.
World* WorldOf(const Object& target)
{
    // Components and game objects know their world; any other object falls back to the current
    // one, which may be null.
    if (const auto* component = dynamic_cast<const Component*>(&target)) return &component->GetWorld();
    if (const auto* object = dynamic_cast<const GameObject*>(&target)) return &object->GetWorld();
    return World::Current();
}

// Null means there is no world or it has no tween system, which the callers report as 0 or false.
TweenSystem* ExistingSystem(const Object& target)
{
    World* world = WorldOf(target);
    return world ? world->FindExtension<TweenSystem>() : nullptr;
}

// Shared by Move and MoveLocal, which differ only in the accessors they pass: world position or
// local position.
TweenHandle MoveWith(Transform& transform, TweenGetter getter, TweenSetter setter, glm::vec3 target,
                     float duration)
{
    TweenSystem& system = transform.GetWorld().Extension<TweenSystem>();
    TweenRecord& r = system.Create(TweenRecord::Kind::To, getter, setter, duration);
    r.End = target;
    // Target and TargetKey name the same object and are set together, as in
    // TweenHandle::SetTarget.
    r.Target.Reset(&transform);
    r.TargetKey = &transform;
    return system.HandleOf(r);
}
} // namespace

TweenHandle Tween::Move(Transform& transform, glm::vec3 target, float duration)
{
    return MoveWith(transform, TweenGetter(&transform, &Transform::Position),
                    TweenSetter(&transform, &Transform::SetPosition), target, duration);
}

TweenHandle Tween::MoveLocal(Transform& transform, glm::vec3 target, float duration)
{
    return MoveWith(transform, TweenGetter(&transform, &Transform::LocalPosition),
                    TweenSetter(&transform, &Transform::SetLocalPosition), target, duration);
}

TweenHandle Tween::To(TweenGetter getter, TweenSetter setter, glm::vec3 end, float duration)
{
    World* world = World::Current();
    // Without a current world the caller gets an empty handle, on which chained calls such as
    // SetEase do nothing.
    if (!world) return {};
    // The tween stays in the world current now, so a target given later has to belong to that
    // world for Complete and Kill to find it.
    TweenSystem& system = world->Extension<TweenSystem>();
    TweenRecord& r = system.Create(TweenRecord::Kind::To, getter, setter, duration);
    r.End = end;
    return system.HandleOf(r);
}

TweenHandle Tween::Shake(TweenGetter getter, TweenSetter setter, float duration, glm::vec3 strength,
                         int vibrato, float randomness, bool fadeOut, ShakeMode mode, AxisMask axes)
{
    World* world = World::Current();
    if (!world) return {};
    TweenSystem& system = world->Extension<TweenSystem>();
    TweenRecord& r = system.Create(TweenRecord::Kind::Shake, getter, setter, duration);
    r.Strength = strength;
    r.Vibrato = vibrato;
    r.Randomness = randomness;
    r.FadeOut = fadeOut;
    r.Mode = mode;
    r.Axes = axes;
    return system.HandleOf(r);
}

int Tween::Complete(const Object& target)
{
    TweenSystem* system = ExistingSystem(target);
    return system ? system->Complete(target) : 0;
}

int Tween::Kill(const Object& target)
{
    TweenSystem* system = ExistingSystem(target);
    return system ? system->Kill(target) : 0;
}

bool Tween::IsTweening(const Object& target)
{
    const TweenSystem* system = ExistingSystem(target);
    return system && system->IsTweening(target);
}

} // namespace engine
