#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine
{

class World;
class Transform;
class TypeInfo;

/// A node of the scene: a name, an active flag, a layer, a Transform and components.
/// Created and owned by a World; others hold `Ref<GameObject>`.
class GameObject final : public Object
{
public:
    ~GameObject() override;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string_view name) { m_Name = name; }
    /// "Root/Child/Leaf", for messages.
    std::string Path() const;

    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const;
    /// Activating runs Awake (first time) and OnEnable below it; deactivating runs OnDisable and
    /// stops the routines of every component below it.
    void SetActive(bool active);

    int Layer() const { return m_Layer; }
    void SetLayer(int layer) { m_Layer = layer; }

    Transform& GetTransform() const { return *m_Transform; }
    World& GetWorld() const { return *m_World; }
    bool IsDontDestroyOnLoad() const { return m_DontDestroyOnLoad; }

    /// Adds a component; on an active object its Awake and OnEnable run before this returns.
    template <class T> T& AddComponent()
    {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>();
        T& ref = *component;
        AttachComponent(std::move(component), HookMaskOf<T>(), TypeOf<T>());
        return ref;
    }
    /// Adds a component of a registered type (templates use this).
    Component* AddComponent(const TypeInfo& type);

    template <class T> T* GetComponent() const
    {
        for (const auto& c : m_Components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_Destroyed) return t;
        return nullptr;
    }
    template <class T> void GetComponents(std::vector<T*>& out) const
    {
        for (const auto& c : m_Components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_Destroyed) out.push_back(t);
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }
    /// Every hook (HookBits) that a component ever attached here overrides: a system that calls
    /// one hook can pass over an object none of whose components has it.
    std::uint32_t HooksEverAttached() const { return m_HooksEverAttached; }
    /// First component (not the Transform) whose registered type is `type` or derives from it.
    /// Answers are remembered until a component is added or removed: the UI passes ask the same
    /// few questions of every UI object every frame.
    /// `matchesUnregistered` decides for components of unregistered classes (a dynamic_cast).
    Component* FindRegistered(const TypeInfo& type, bool (*matchesUnregistered)(const Component*)) const;
    /// FindRegistered for the few types asked about most (the UI's own): each has a slot of its
    /// own here (ReserveQuickSlot), so the answer, once found, is one load away.
    static constexpr std::size_t QuickSlots = 12;
    /// A slot for one type, process-wide; QuickSlots once all are taken (then FindQuick is
    /// FindRegistered).
    static std::size_t ReserveQuickSlot();
    Component* FindQuick(std::size_t slot, const TypeInfo& type,
                         bool (*matchesUnregistered)(const Component*)) const
    {
        if (slot >= QuickSlots) return FindRegistered(type, matchesUnregistered);
        const std::uint32_t bit = 1u << slot;
        if (!(m_QuickKnown & bit))
        {
            m_Quick[slot] = FindRegistered(type, matchesUnregistered);
            m_QuickKnown |= bit;
        }
        return m_Quick[slot];
    }

    /// Calls the named operation on every component here that has one.
    void SendMessage(std::string_view operation, std::string_view argument = {});
    void SendMessage(std::uint32_t operationId, std::string_view argument = {});

    void SetParent(Transform* parent, bool worldPositionStays = true);

private:
    friend class World;
    friend class Transform;
    GameObject(World& world, std::string_view name);
    void AttachComponent(std::unique_ptr<Component> component, std::uint32_t hooks, const TypeInfo* type);
    template <class T> static const TypeInfo* TypeOf();
    static const TypeInfo* FindType(const std::type_info& type);
    /// The first component attached after the one numbered `sequence` (0: the first one), or null;
    /// `index` carries the position between calls. Walks that call hooks go through this, so that
    /// a hook removing any component of this object neither skips nor repeats the others.
    Component* ComponentAfter(std::uint64_t sequence, std::size_t& index) const
    {
        // Nothing added or removed since the last call, the usual case: the one it returned is
        // still at `index`, and the next is right after it.
        if (index < m_Components.size() && m_Components[index]->m_Sequence == sequence)
            return ++index < m_Components.size() ? m_Components[index].get() : nullptr;
        return FindComponentAfter(sequence, index);
    }
    /// ComponentAfter when components came or went since its last call.
    Component* FindComponentAfter(std::uint64_t sequence, std::size_t& index) const;

    World* m_World;
    std::string m_Name;
    Transform* m_Transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_Components;
    struct LookupEntry
    {
        const TypeInfo* Type = nullptr;
        Component* Found = nullptr;
    };
    static constexpr std::size_t LookupCacheSize = 6;
    mutable std::array<LookupEntry, LookupCacheSize> m_LookupCache{};
    mutable std::size_t m_LookupNext = 0;
    mutable std::array<Component*, QuickSlots> m_Quick{};
    mutable std::uint32_t m_QuickKnown = 0;
    /// Empties the lookup cache (a component came or went).
    void ForgetLookups() const;
    int m_Layer = 0;
    std::uint32_t m_HooksEverAttached = 0;
    bool m_ActiveSelf = true;
    bool m_DontDestroyOnLoad = false;
    bool m_BeingDestroyed = false;
    std::size_t m_StorageIndex = 0;
};

template <class T> const TypeInfo* GameObject::TypeOf()
{
    return FindType(typeid(T));
}

} // namespace engine

#include "engine/core/Transform.h"

namespace engine
{

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const
{
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (const Transform* child : m_Transform->Children())
        if (T* found = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <class T> void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const
{
    if (!includeInactive && !ActiveInHierarchy()) return;
    GetComponents<T>(out);
    for (const Transform* child : m_Transform->Children())
        child->GetGameObject().GetComponentsInChildren<T>(out, includeInactive);
}

template <class T> T* GameObject::GetComponentInParent(bool includeInactive) const
{
    for (const Transform* t = m_Transform; t; t = t->Parent())
    {
        const GameObject& go = t->GetGameObject();
        if (!includeInactive && !go.ActiveInHierarchy()) continue;
        if (T* found = go.GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T> T* Component::GetComponent() const
{
    return m_GameObject->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const
{
    return m_GameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent(bool includeInactive) const
{
    return m_GameObject->GetComponentInParent<T>(includeInactive);
}

} // namespace engine
