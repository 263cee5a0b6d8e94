/*
 * Replaces the process's allocation functions with ones that count and then forward. Operator new
 * goes through Allocate, which bumps its own counter and calls malloc or aligned_alloc; those are
 * normally the replacements here, which call Count and pass the request to glibc. With malloc left
 * alone, Allocate calls Count itself, so the total includes operator new either way. Benchmarks
 * read the total before and after their timed loop and hand both to FailOnAllocations.
 */
#include "CountingAllocator.h"
#include <atomic>
#include <cstdlib>
#include <new>

// The C allocation functions are replaced too (C libraries, SQLite, Bullet, the C++ runtime all
// allocate through them), except under the sanitizers, whose runtime replaces them itself.
#if defined(__SANITIZE_ADDRESS__)
#define GOALRUSH_COUNT_MALLOC 0
#else
#define GOALRUSH_COUNT_MALLOC 1
#endif

namespace
{

// Allocations can come before this file's dynamic initialisation, so the counters must stay
// constant-initialised. They are plain totals that order no other memory, hence the relaxed
// accesses.
std::atomic<std::size_t> g_Allocations{0};
std::atomic<std::size_t> g_NewAllocations{0};
std::atomic<bool> g_AllocationFailure{false};

std::atomic<bool> g_Trap{false};
// Runs inside malloc itself, so nothing here may allocate: that would call Count again without
// end.
void Count()
{
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_Trap.load(std::memory_order_relaxed)) __builtin_trap();
}

void* Allocate(std::size_t size, std::size_t alignment)
{
    g_NewAllocations.fetch_add(1, std::memory_order_relaxed);
    // With malloc counted, operator new is counted there.
    if (!GOALRUSH_COUNT_MALLOC) Count();
    // malloc(0) may return null, which the loop below would take for running out of memory.
    if (size == 0) size = 1;
    // aligned_alloc wants a size that is a whole number of alignments.
    const bool overAligned = alignment > alignof(std::max_align_t);
    // For example, 40 bytes at alignment 32 become (40 + 31) / 32 * 32 = 64.
    if (overAligned) size = (size + alignment - 1) / alignment * alignment;
    for (;;)
    {
        void* p = overAligned ? std::aligned_alloc(alignment, size) : std::malloc(size);
        if (p) return p;
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        // The handler may free memory, throw or end the program; if it returns, the loop tries
        // again, and a counted malloc counts that try too.
        handler();
    }
}

// The nothrow forms still run the new handler through Allocate, and whatever is thrown becomes
// null.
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

// Not above max_align_t's alignment, so Allocate takes the malloc path.
constexpr std::size_t Plain = alignof(std::max_align_t);

} // namespace

namespace bench
{

void SetAllocationTrap(bool trap)
{
    g_Trap = trap;
}
std::size_t AllocationCount()
{
    return g_Allocations.load(std::memory_order_relaxed);
}

std::size_t NewAllocationCount()
{
    return g_NewAllocations.load(std::memory_order_relaxed);
}

void FailOnAllocations(benchmark::State& state, std::size_t before, std::size_t after, const char* what)
{
    state.counters["allocations"] = static_cast<double>(after - before);
    if (after == before) return;
    // Never cleared, so one failure stays visible through AllocationFailureReported after later
    // benchmarks pass.
    g_AllocationFailure = true;
    state.SkipWithError(what ? what : "the timed loop allocated");
}

bool AllocationFailureReported()
{
    return g_AllocationFailure;
}

} // namespace bench

#if GOALRUSH_COUNT_MALLOC
// glibc's own entry points, which the replacements below forward to; free, and anything not
// replaced here, stays glibc's and works on the same heap.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* memory, std::size_t size);
extern "C" void* __libc_memalign(std::size_t alignment, std::size_t size);

extern "C" void* malloc(std::size_t size)
{
    Count();
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size)
{
    Count();
    return __libc_calloc(count, size);
}
// Every call counts, even one that shrinks a block or leaves it in place.
extern "C" void* realloc(void* memory, std::size_t size)
{
    Count();
    return __libc_realloc(memory, size);
}
extern "C" void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    Count();
    return __libc_memalign(alignment, size);
}
extern "C" void* memalign(std::size_t alignment, std::size_t size)
{
    Count();
    return __libc_memalign(alignment, size);
}
extern "C" int posix_memalign(void** memory, std::size_t alignment, std::size_t size)
{
    // The alignment rules posix_memalign checks that memalign does not.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return 22; // EINVAL
    // Requests refused for their alignment are not counted, while those glibc then fails are.
    // Errors are returned as codes, and the caller's pointer is written only on success.
    Count();
    void* p = __libc_memalign(alignment, size);
    if (!p) return 12; // ENOMEM
    *memory = p;
    return 0;
}
#endif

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

// Every delete from here on ends in free, whatever size or alignment it is given, because blocks
// from both malloc and aligned_alloc are released that way. Frees are not counted.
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
