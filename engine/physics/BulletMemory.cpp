#include "engine/core/BlockPool.h"
#include <LinearMath/btAlignedAllocator.h>
#include <cstddef>

namespace engine
{

namespace
{
// Bullet allocates and frees as a world plays: its broadphase moves a body's box between its
// trees whenever the body starts or stops moving, and a level spawned again builds every body
// anew. From the pool, that settles into reusing what it took before. Installed before main,
// before any Bullet object exists, and never changed: a block must go back where it came from.
void* Allocate(std::size_t size)
{
    try
    {
        return BlockPool::Allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}

void Free(void* memory)
{
    BlockPool::Free(memory);
}

const bool Installed = []
{
    btAlignedAllocSetCustom(&Allocate, &Free);
    return true;
}();
} // namespace

} // namespace engine
