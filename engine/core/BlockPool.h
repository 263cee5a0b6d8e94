#pragma once
#include <cstddef>

namespace engine
{

/// Memory that play takes and gives back over and over (routine frames, Bullet's tree nodes and
/// arrays, SQLite's statements and pages): blocks freed are kept by size and handed out again, so play
/// settles into what it has already taken from the heap and a frame calls no malloc. Blocks up to 64 KiB are
/// kept; larger ones come and go from the heap. Thread-safe. Sanitizer builds pass every block straight to
/// the heap, so that the sanitizers still see each one's life.
class BlockPool
{
public:
    /// Whose free blocks a block comes from and goes back to. Work on a thread of its own (the
    /// saving thread's SQLite) takes from a stock apart, so its allocations never wait on the
    /// frame's lock, nor the frame's on its.
    enum class Stock : unsigned char
    {
        Frame,
        Background,
    };

    static void* Allocate(std::size_t size, Stock stock = Stock::Frame);
    /// Takes back a block from Allocate (null is ignored), into the stock it came from.
    static void Free(void* block);
    /// How many bytes `block` (from Allocate) may hold: at least what was asked for.
    static std::size_t Size(const void* block);
    /// What Allocate(size) would hand out room for.
    static std::size_t RoundUp(std::size_t size);
};

} // namespace engine
