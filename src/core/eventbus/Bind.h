#pragma once
#include "engine/core/Delegate.h"
#include <type_traits>

namespace eventbus
{

template <class Method> struct MethodTraits;

template <class C, class... A> struct MethodTraits<void (C::*)(A...)>
{
    using Receiver = C;
    using Signature = void(A...);
};

template <class C, class... A> struct MethodTraits<void (C::*)(A...) const>
{
    using Receiver = const C;
    using Signature = void(A...);
};

/// The bus callback of `receiver` and one of its member functions, with the argument types read off
/// the member function; it equals every other callback bound to the same pair.
template <class Receiver, class Method> auto Bind(Receiver* receiver, Method method)
{
    using Traits = MethodTraits<Method>;
    static_assert(std::is_convertible_v<Receiver*, typename Traits::Receiver*>,
                  "the member function must belong to the receiver's class or one of its bases");
    return engine::Delegate<typename Traits::Signature>(static_cast<typename Traits::Receiver*>(receiver),
                                                        method);
}

} // namespace eventbus
