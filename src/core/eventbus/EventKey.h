#pragma once
#include <string_view>

namespace eventbus
{

/// A bus event's name together with the argument types its raises carry. Subscribing or raising
/// through a key is checked by the compiler: a callback of other argument types, which a raise by
/// name would silently pass over, does not compile. The key is not a string, so it never slips
/// into the untyped overloads.
template <class... Args> struct EventKey
{
    std::string_view Name;
};

} // namespace eventbus
