#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine
{

/// GetComponent for the UI's own registered types, by their registry entries: the layout, hit
/// and draw passes look up several components on every UI object every frame, and comparing
/// registry entries costs far less than dynamic_cast. A registered subclass of a UI type must
/// name its base (`.Base<Image>()`) to be found; unregistered components are cast as usual.
template <class T> T* FindUiComponent(const GameObject& object)
{
    static const TypeInfo* const type = TypeRegistry::Of<T>();
    static const std::size_t slot = GameObject::ReserveQuickSlot();
    if (!type) return object.GetComponent<T>();
    constexpr auto matches = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    return static_cast<T*>(object.FindQuick(slot, *type, +matches));
}

} // namespace engine
