/*
 * Serves blocks from free lists, one list per size class in each stock, and turns to malloc only
 * when the matching list is empty or the size is beyond the largest class. A 16-byte header in
 * front of each block records its class and stock, which is how Free and Size work from the bare
 * pointer. Pooled blocks are never returned to the heap, and each stock's lists are guarded by
 * that stock's lock.
 */
#include "engine/core/BlockPool.h"
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace engine
{

namespace
{
// Sizes up to 1 KiB by 16 bytes, then by powers of two up to 64 KiB.
constexpr std::size_t Granule = 16;
constexpr std::size_t SmallLimit = 1024;
constexpr std::size_t SmallClasses = SmallLimit / Granule;
constexpr std::size_t LargeClasses = 6;
constexpr std::size_t Classes = SmallClasses + LargeClasses;
// Marks a block that Free hands straight back to the heap; it lies outside the range of list
// indices.
constexpr std::uint32_t Unpooled = ~0u;
// Keeps the block behind it 16-aligned, as malloc's are: the size class, the stock, then (for a
// block the pool does not keep) the size asked for.
constexpr std::size_t HeaderSize = 16;
constexpr std::size_t StockOffset = 4;
constexpr std::size_t SizeOffset = 8;
constexpr std::size_t Stocks = 2;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Pooling = false;
#else
constexpr bool Pooling = true;
#endif

// The link is written into the freed block's own first bytes, so anything stored there is lost;
// even the smallest block, 16 bytes, has room for it.
struct FreeBlock
{
    FreeBlock* Next;
};

// Plain zero-initialised data: usable before any constructor has run (Bullet allocates from
// static initialisers of its own).
struct Shelf
{
    FreeBlock* Free[Classes];
    std::mutex Lock;
};
Shelf g_Shelves[Stocks] = {};

std::uint32_t ClassOf(std::size_t size)
{
    if (!Pooling) return Unpooled;
    // 100 bytes give (100 - 1) / 16 = class 6, a block of 112. Zero is taken apart because size -
    // 1 would wrap round.
    if (size <= SmallLimit) return static_cast<std::uint32_t>(size == 0 ? 0 : (size - 1) / Granule);
    std::size_t block = SmallLimit * 2;
    for (std::uint32_t c = 0; c < LargeClasses; ++c, block *= 2)
        if (size <= block) return static_cast<std::uint32_t>(SmallClasses + c);
    return Unpooled;
}

std::size_t BlockSize(std::uint32_t sizeClass)
{
    if (sizeClass < SmallClasses) return (sizeClass + 1) * Granule;
    // The first large class, 64, gives 1024 << 1 = 2048; the last, 69, gives 65536.
    return SmallLimit << (sizeClass - SmallClasses + 1);
}
} // namespace

void* BlockPool::Allocate(std::size_t size, Stock stock)
{
    const std::uint32_t sizeClass = ClassOf(size);
    Shelf& shelf = g_Shelves[static_cast<std::size_t>(stock)];
    if (sizeClass != Unpooled)
    {
        const std::lock_guard<std::mutex> lock(shelf.Lock);
        if (FreeBlock* block = shelf.Free[sizeClass])
        {
            shelf.Free[sizeClass] = block->Next;
            // The header still holds from the first allocation, since class and stock never change
            // while a block is pooled.
            return block;
        }
    }
    const std::size_t bytes = HeaderSize + (sizeClass == Unpooled ? size : BlockSize(sizeClass));
    auto* raw = static_cast<unsigned char*>(std::malloc(bytes));
    if (!raw) throw std::bad_alloc();
    *reinterpret_cast<std::uint32_t*>(raw) = sizeClass;
    raw[StockOffset] = static_cast<unsigned char>(stock);
    *reinterpret_cast<std::size_t*>(raw + SizeOffset) = size;
    return raw + HeaderSize;
}

std::size_t BlockPool::Size(const void* block)
{
    if (!block) return 0;
    const unsigned char* raw = static_cast<const unsigned char*>(block) - HeaderSize;
    const std::uint32_t sizeClass = *reinterpret_cast<const std::uint32_t*>(raw);
    return sizeClass == Unpooled ? *reinterpret_cast<const std::size_t*>(raw + SizeOffset)
                                 : BlockSize(sizeClass);
}

std::size_t BlockPool::RoundUp(std::size_t size)
{
    const std::uint32_t sizeClass = ClassOf(size);
    return sizeClass == Unpooled ? size : BlockSize(sizeClass);
}

void BlockPool::Free(void* block)
{
    if (!block) return;
    unsigned char* raw = static_cast<unsigned char*>(block) - HeaderSize;
    const std::uint32_t sizeClass = *reinterpret_cast<const std::uint32_t*>(raw);
    if (sizeClass == Unpooled)
    {
        std::free(raw);
        return;
    }
    // The stock comes from the header, not the caller, so a block freed on another thread still
    // goes home.
    Shelf& shelf = g_Shelves[raw[StockOffset]];
    const std::lock_guard<std::mutex> lock(shelf.Lock);
    auto* free = static_cast<FreeBlock*>(block);
    free->Next = shelf.Free[sizeClass];
    shelf.Free[sizeClass] = free;
}

} // namespace engine
