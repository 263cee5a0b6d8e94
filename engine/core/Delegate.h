#pragma once
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

namespace engine
{

template <class Signature> class Delegate;

/// A bound call: a receiver and one of its member functions, a free function, or a small
/// trivially copyable callable. Two delegates made from the same pair compare equal, so a
/// listener can be removed with a freshly made delegate instead of the one that was added.
template <class R, class... Args> class Delegate<R(Args...)>
{
public:
    Delegate() = default;

    template <class T> Delegate(T* receiver, R (T::*method)(Args...)) { BindMember(receiver, method); }
    template <class T> Delegate(const T* receiver, R (T::*method)(Args...) const)
    {
        BindMember(const_cast<T*>(receiver), method);
    }
    Delegate(R (*function)(Args...))
    {
        if (!function) return;
        Store(function);
        m_Thunk = &CallFree;
    }

    /// Wraps a capture-light lambda (for instance `[this]`); equality compares the captures byte for byte.
    template <class F> static Delegate FromCallable(F callable)
    {
        static_assert(std::is_trivially_copyable_v<F> && sizeof(F) <= StorageSize,
                      "callable must be trivially copyable and small; bind a member function instead");
        Delegate d;
        d.Store(callable);
        d.m_Thunk = &CallCallable<F>;
        return d;
    }

    explicit operator bool() const { return m_Thunk != nullptr; }
    bool IsEmpty() const { return m_Thunk == nullptr; }
    const void* Receiver() const { return m_Receiver; }

    R operator()(Args... args) const { return m_Thunk(*this, std::forward<Args>(args)...); }

    bool operator==(const Delegate& other) const
    {
        return m_Thunk == other.m_Thunk && m_Receiver == other.m_Receiver &&
               std::memcmp(m_Storage, other.m_Storage, StorageSize) == 0;
    }

private:
    static constexpr std::size_t StorageSize = 16;
    using Thunk = R (*)(const Delegate&, Args...);

    template <class T, class M> void BindMember(T* receiver, M method)
    {
        if (!receiver || !method) return;
        Store(method);
        m_Receiver = receiver;
        m_Thunk = &CallMember<T, M>;
    }

    template <class V> void Store(const V& value)
    {
        static_assert(sizeof(V) <= StorageSize);
        std::memcpy(m_Storage, &value, sizeof(V));
    }
    template <class V> V Load() const
    {
        // bit_cast, because capturing lambdas have no default constructor to copy into.
        std::array<unsigned char, sizeof(V)> bytes;
        std::memcpy(bytes.data(), m_Storage, sizeof(V));
        return std::bit_cast<V>(bytes);
    }

    // GCC 12 warns when a member-function pointer is called on a receiver smaller than a vtable
    // pointer: it cannot see that the virtual branch is never taken for such types.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    template <class T, class M> static R CallMember(const Delegate& d, Args... args)
    {
        return (static_cast<T*>(d.m_Receiver)->*d.template Load<M>())(std::forward<Args>(args)...);
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    static R CallFree(const Delegate& d, Args... args)
    {
        return d.template Load<R (*)(Args...)>()(std::forward<Args>(args)...);
    }
    template <class F> static R CallCallable(const Delegate& d, Args... args)
    {
        return d.template Load<F>()(std::forward<Args>(args)...);
    }

    Thunk m_Thunk = nullptr;
    void* m_Receiver = nullptr;
    alignas(void*) unsigned char m_Storage[StorageSize]{};
};

} // namespace engine
