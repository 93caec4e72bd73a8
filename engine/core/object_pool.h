#pragma once
#include <cstddef>

namespace engine {

// Size-class slabs for Objects. Objects of one type come from one slab and sit next to each other,
// so a walk over a callback list reads memory in order instead of hopping across the heap.
// Main thread only, like the objects themselves.
void* PoolAllocate(size_t size);
void PoolFree(void* p, size_t size);

}  // namespace engine
