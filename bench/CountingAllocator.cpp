#include "CountingAllocator.h"
#include <atomic>
#include <cstdlib>
#include <new>

namespace
{

std::atomic<std::size_t> g_Allocations{0};
std::atomic<bool> g_AllocationFailure{false};

void* Allocate(std::size_t size, std::size_t alignment)
{
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (size == 0) size = 1;
    // aligned_alloc wants a size that is a whole number of alignments.
    const bool overAligned = alignment > alignof(std::max_align_t);
    if (overAligned) size = (size + alignment - 1) / alignment * alignment;
    for (;;)
    {
        void* p = overAligned ? std::aligned_alloc(alignment, size) : std::malloc(size);
        if (p) return p;
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void* AllocateNoThrow(std::size_t size, std::size_t alignment) noexcept
{
    try
    {
        return Allocate(size, alignment);
    }
    catch (...)
    {
        return nullptr;
    }
}

constexpr std::size_t Plain = alignof(std::max_align_t);

} // namespace

namespace bench
{

std::size_t AllocationCount()
{
    return g_Allocations.load(std::memory_order_relaxed);
}

void FailOnAllocations(benchmark::State& state, std::size_t before, std::size_t after)
{
    state.counters["allocations"] = static_cast<double>(after - before);
    if (after == before) return;
    g_AllocationFailure = true;
    state.SkipWithError("the timed loop allocated");
}

bool AllocationFailureReported()
{
    return g_AllocationFailure;
}

} // namespace bench

// The replaceable global allocation functions, all of them, so that no path escapes the count.
void* operator new(std::size_t size)
{
    return Allocate(size, Plain);
}
void* operator new[](std::size_t size)
{
    return Allocate(size, Plain);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size, Plain);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size, Plain);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}
