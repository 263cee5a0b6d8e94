#pragma once
#include <cstddef>

namespace engine
{

/// Asks for the cache lines of the `Bytes` bytes from `at`, ahead of work that will read them. It
/// is only a hint: it never faults, never waits, and changes nothing.
template <std::size_t Bytes> inline void Prefetch(const void* at)
{
#if defined(__GNUC__) || defined(__clang__)
    const char* const first = static_cast<const char*>(at);
    for (std::size_t offset = 0; offset < Bytes; offset += 64)
        __builtin_prefetch(first + offset);
#else
    (void)at;
#endif
}

} // namespace engine
