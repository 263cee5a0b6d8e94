/*
 * Keeps an object's components, its active flag and its place in the hierarchy, and tells the
 * World when any of them changes. Parent links live in the Transform, so paths and active state
 * are found by walking up from it. Component lookups by type are cached per object, and attaching
 * a component clears that cache. Message passing finds its place again by sequence number after
 * each call, because the called operation may alter the component list.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include <algorithm>

namespace engine
{

GameObject::GameObject(World& world, std::string_view name) : m_World(&world), m_Name(name) {}

GameObject::~GameObject() = default;

std::string GameObject::Path() const
{
    std::string path = m_Name;
    // Builds from the leaf upwards, putting each ancestor in front: Hand, then Arm/Hand, then
    // Body/Arm/Hand. Without a Transform the path is just the name.
    for (const Transform* t = m_Transform ? m_Transform->Parent() : nullptr; t; t = t->Parent())
        path = t->GetGameObject().Name() + "/" + path;
    return path;
}

bool GameObject::ActiveInHierarchy() const
{
    // One inactive ancestor is enough to make the object inactive, whatever its own flag says.
    for (const Transform* t = m_Transform; t; t = t->Parent())
        if (!t->GetGameObject().m_ActiveSelf) return false;
    return true;
}

void GameObject::SetActive(bool active)
{
    if (m_ActiveSelf == active) return;
    // Its own flag flips, so its state in the hierarchy flips exactly when its parent's is on.
    const Transform* parent = m_Transform->Parent();
    const bool parentActive = !parent || parent->GetGameObject().ActiveInHierarchy();
    m_ActiveSelf = active;
    m_Transform->NoteChange(WatchedChanges::Kind::Structure);
    // Called after the flag is set, so that ActiveInHierarchy already gives the new answer during
    // the call. Under an inactive parent nothing in the hierarchy changes and the World is not
    // told.
    if (parentActive) m_World->Activate(*this, active);
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, std::uint32_t hooks,
                                 const TypeInfo* type)
{
    Component& c = *component;
    c.m_GameObject = this;
    c.m_Transform = m_Transform;
    c.m_Hooks = hooks;
    m_HooksEverAttached |= hooks;
    c.m_Type = type;
    m_Components.push_back(std::move(component));
    // A cached lookup may hold null for a type that this component now satisfies.
    ForgetLookups();
    if (m_Transform) m_Transform->NoteChange(WatchedChanges::Kind::Structure);
    // Last, because the World receives the component with its owner, hooks and type already set.
    m_World->ComponentAttached(c);
}

Component* GameObject::AddComponent(const TypeInfo& type)
{
    if (!type.IsComponent()) return nullptr;
    return type.AddTo(*this);
}

const TypeInfo* GameObject::FindType(const std::type_info& type)
{
    return TypeRegistry::Find(type);
}

void GameObject::SendMessage(std::string_view operation, std::string_view argument)
{
    SendMessage(Operations::Id(operation), argument);
}

Component* GameObject::FindComponentAfter(std::uint64_t sequence, std::size_t& index) const
{
    // Components stay in attach order, so their sequence numbers rise along the vector; a removal
    // only shifts the later ones down, so the next one is at `index` or a little before it.
    index = std::min(index, m_Components.size());
    // With sequences 5, 6, 7, 8, `index` 2 and `sequence` 7, removing 5 and 6 leaves 7 at 0 and 8
    // at 1; this loop steps back to 1, and 8 is not skipped.
    while (index > 0 && m_Components[index - 1]->m_Sequence > sequence)
        --index;
    while (index < m_Components.size() && m_Components[index]->m_Sequence <= sequence)
        ++index;
    return index < m_Components.size() ? m_Components[index].get() : nullptr;
}

void GameObject::SendMessage(std::uint32_t operationId, std::string_view argument)
{
    // An operation may add or remove components of this object.
    std::size_t index = 0;
    std::uint64_t last = 0;
    while (Component* c = ComponentAfter(last, index))
    {
        // Noted before the call, since the operation may destroy `c`.
        last = c->m_Sequence;
        if (c->m_Destroyed || !c->m_Type) continue;
        if (OperationFn fn = c->m_Type->FindOperation(operationId)) fn(*c, argument);
    }
}

void GameObject::SetParent(Transform* parent, bool worldPositionStays)
{
    Transform& self = *m_Transform;
    if (self.m_Parent == parent) return;
    if (parent && parent->IsChildOf(self))
    {
        Log::Error("SetParent: " + Path() + " cannot become a child of its own descendant");
        return;
    }
    // The active state and world pose are read before the links change; afterwards they would be
    // worked out through the new parent.
    const bool wasActive = ActiveInHierarchy();
    const glm::vec3 position = self.Position();
    const glm::quat rotation = self.Rotation();
    const glm::vec3 scale = self.LossyScale();

    // An object is in the World's root list only while it has no parent, so each move updates the
    // list or the parent on both sides.
    if (self.m_Parent)
        self.m_Parent->DetachChild(&self);
    else
        m_World->RemoveRoot(*this);
    if (parent)
        parent->AttachChild(&self);
    else
        m_World->AddRoot(*this);

    if (worldPositionStays)
    {
        if (parent)
        {
            // Divides the parent's scale out on each axis: world scale 6 under a parent of 2 gives
            // local 3. An axis where the parent's scale is 0 keeps the world value, as nothing
            // could be divided.
            const glm::vec3 parentScale = parent->LossyScale();
            self.m_LocalScale = glm::vec3(parentScale.x != 0 ? scale.x / parentScale.x : scale.x,
                                          parentScale.y != 0 ? scale.y / parentScale.y : scale.y,
                                          parentScale.z != 0 ? scale.z / parentScale.z : scale.z);
        }
        else
            self.m_LocalScale = scale;
        self.SetPositionAndRotation(position, rotation);
    }
    // Needed even when the local values are kept, because they now apply under a different parent.
    self.MarkDirty();
    // Moving between an active and an inactive parent switches the object; `!wasActive` is its new
    // state.
    if (wasActive != ActiveInHierarchy()) m_World->Activate(*this, !wasActive);
}

} // namespace engine

namespace engine
{

void GameObject::ForgetLookups() const
{
    m_LookupCache.fill({});
    m_LookupNext = 0;
    m_QuickKnown = 0;
}

// Each call uses up one slot for the rest of the run. Once they are gone it returns QuickSlots,
// one past the last valid index.
std::size_t GameObject::ReserveQuickSlot()
{
    static std::size_t next = 0;
    return next < QuickSlots ? next++ : QuickSlots;
}

Component* GameObject::FindRegistered(const TypeInfo& type,
                                      bool (*matchesUnregistered)(const Component*)) const
{
    // A null `Found` is an answer too: it spares a repeated search for a type the object lacks.
    for (const LookupEntry& entry : m_LookupCache)
        if (entry.Type == &type) return entry.Found;
    Component* found = nullptr;
    const Component* transform = m_Transform;
    for (const auto& component : m_Components)
    {
        if (component.get() == transform) continue;
        const TypeInfo* own = component->Type();
        // Registered components are matched through their type's ancestry; one without type
        // information is left to the caller's test. The first match in attach order wins.
        if (own ? own->IsA(type) : matchesUnregistered(component.get()))
        {
            found = component.get();
            break;
        }
    }
    // Entries are replaced in turn, so the oldest one gives way when the cache is full.
    m_LookupCache[m_LookupNext] = {&type, found};
    m_LookupNext = (m_LookupNext + 1) % LookupCacheSize;
    return found;
}

} // namespace engine
