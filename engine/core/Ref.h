#pragma once
#include "engine/core/Object.h"
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine
{

/// A weak handle to a World-owned object. It reads as empty once its target has been destroyed,
/// so holders test it (`if (!m_Target) return;`) instead of tracking lifetimes by hand.
template <class T> class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>> Ref(const Ref<U>& other)
    {
        Reset(other.Get());
    }

    T* Get() const
    {
        if (!m_Target || !Object::Resolve(m_Slot, m_Generation)) return nullptr;
        return m_Target;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    void Reset(T* target = nullptr)
    {
        m_Target = target;
        if (!target) return;
        const Object* object = target;
        m_Slot = object->Slot();
        m_Generation = object->Generation();
    }

private:
    T* m_Target = nullptr;
    std::uint32_t m_Slot = 0;
    std::uint32_t m_Generation = 0;
};

} // namespace engine
