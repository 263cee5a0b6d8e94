#pragma once
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include <cstdint>
#include <string>
#include <string_view>

namespace engine
{

class GameObject;
class Transform;
class World;
class TypeInfo;
class Collider;
struct Collision;

/// Bits of the lifecycle hooks a component type overrides; the World only lists a component
/// for the per-frame passes it actually takes part in.
enum HookBits : std::uint32_t
{
    HookFixedUpdate = 1u << 0,
    HookUpdate = 1u << 1,
    HookLateUpdate = 1u << 2,
    HookStart = 1u << 3,
    HookTrigger = 1u << 4,
    HookCollision = 1u << 5,
    HookFocus = 1u << 6,
    HookQuit = 1u << 7,
};

/// A piece of behaviour or data on a GameObject. Override only the hooks you need: each hook
/// below runs at the point of the frame described in the architecture notes.
class Component : public Object
{
public:
    ~Component() override;

    GameObject& GetGameObject() const { return *m_GameObject; }
    /// Kept beside the object rather than asked of it: physics, animation and game code ask for it
    /// hundreds of times a frame.
    Transform& GetTransform() const { return *m_Transform; }
    World& GetWorld() const;
    const std::string& Name() const;

    /// Enabled flag of this component (always true for plain components; see Behaviour).
    bool IsEnabled() const { return m_Enabled; }
    /// Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    /// Runs a routine on this component until it ends, is stopped, or the object is deactivated
    /// or destroyed. The routine runs at once up to its first wait.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    /// Calls the named operation of this component's type after `delay` seconds of game time.
    void Invoke(std::string_view operation, float delay);
    void CancelInvoke();
    void CancelInvoke(std::string_view operation);
    bool IsInvoking(std::string_view operation) const;

    /// The registered type of this component, or null for unregistered (engine-internal) types.
    const TypeInfo* Type() const { return m_Type; }
    std::uint32_t Hooks() const { return m_Hooks; }

    // Lifecycle hooks. A component joins a frame list only for the hooks its class overrides.

    /// Once, as soon as the component exists on an active object (for a template, once the
    /// whole tree is built and its fields are set); before OnEnable.
    virtual void Awake() {}
    /// Each time the component becomes enabled and its object active, right after Awake the first time.
    virtual void OnEnable() {}
    /// Once, before the component's first Update, in creation order.
    virtual void Start() {}
    /// Every fixed step (0.02 s of game time), before the physics step; zero or more times a frame.
    virtual void FixedUpdate() {}
    /// Once a frame, after the fixed steps and before routines, timers, tweens and animation.
    virtual void Update() {}
    /// Once a frame, after animation, before layout and rendering.
    virtual void LateUpdate() {}
    /// When the component is disabled, its object deactivated, or before OnDestroy.
    virtual void OnDisable() {}
    /// Once, when the component or its object is destroyed (end of frame, or at once with DestroyImmediate).
    virtual void OnDestroy() {}
    /// On every active component when the run ends, before everything is destroyed.
    virtual void OnApplicationQuit() {}
    /// When the window gains or loses the focus.
    virtual void OnApplicationFocus(bool /*focused*/) {}
    /// In the physics step where one of this object's colliders starts to overlap a trigger (or is one).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    /// In every later physics step while the overlap lasts.
    virtual void OnTriggerStay(Collider& /*other*/) {}
    /// In the physics step where the overlap ends.
    virtual void OnTriggerExit(Collider& /*other*/) {}
    /// In the physics step where one of this object's colliders first touches a solid collider.
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

protected:
    Component() = default;
    void SetEnabledFlag(bool enabled);

private:
    friend class GameObject;
    friend class World;

    GameObject* m_GameObject = nullptr;
    Transform* m_Transform = nullptr;
    const TypeInfo* m_Type = nullptr;
    std::uint32_t m_Hooks = 0;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_OnEnableCalled = false; // OnEnable ran and OnDisable has not yet
    bool m_Destroyed = false;      // OnDestroy ran
    std::uint32_t m_ListIndex[3] = {~0u, ~0u, ~0u};
    std::uint32_t m_StartIndex = ~0u;
    std::uint64_t m_Sequence = 0;
};

/// Which hooks `T` overrides, found at compile time from the type of `&T::Hook`.
template <class T> constexpr std::uint32_t HookMaskOf()
{
    std::uint32_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) mask |= HookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= HookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) mask |= HookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) mask |= HookStart;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)> ||
                  !std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)> ||
                  !std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>)
        mask |= HookTrigger;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>)
        mask |= HookCollision;
    if constexpr (!std::is_same_v<decltype(&T::OnApplicationFocus), void (Component::*)(bool)>)
        mask |= HookFocus;
    if constexpr (!std::is_same_v<decltype(&T::OnApplicationQuit), void (Component::*)()>) mask |= HookQuit;
    return mask;
}

} // namespace engine
