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
    Transform& GetTransform() const;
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

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

protected:
    Component() = default;
    void SetEnabledFlag(bool enabled);

private:
    friend class GameObject;
    friend class World;

    GameObject* m_GameObject = nullptr;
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
