#pragma once
#include <cstddef>

namespace engine
{

/// Where Bullet's memory comes from. Bullet allocates and frees as a world plays: its broadphase
/// moves a body's box between its trees whenever the body starts or stops moving, and a level
/// spawned again builds every body anew. Blocks freed are kept by size and handed out again, so
/// play settles into using what it has already taken from the heap and a frame calls no malloc.
/// Installed before main, before any Bullet object exists; sanitizer builds leave Bullet on the
/// plain heap so that its memory errors are still caught.
class BulletMemory
{
public:
    static void* Allocate(std::size_t size);
    static void Free(void* memory);
    /// Blocks taken from the heap so far (kept ones included).
    static std::size_t HeapBlocks();
};

} // namespace engine
