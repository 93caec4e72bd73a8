/*
 * Serves small blocks from per-size free lists, refilled by cutting up 64 KB chunks. PoolAllocate
 * tries the free list, then the chunk's unused rest, then a new chunk; PoolFree only relinks the
 * block, so pooled memory doesn't return to the heap.
 */
#include "engine/core/object_pool.h"

#include <new>
#include <vector>

namespace engine {

namespace {

constexpr size_t kGranule = 16;
constexpr size_t kMaxPooled = 1024;
constexpr size_t kClasses = kMaxPooled / kGranule;
constexpr size_t kChunkBytes = 64 * 1024;

struct FreeNode {
    // The link is stored inside the freed block itself, so a block must hold at least a pointer.
    FreeNode* next;
};

struct Pools {
    FreeNode* free[kClasses] = {};
    char* cursor[kClasses] = {};
    char* end[kClasses] = {};
    std::vector<void*> chunks;  // kept for the life of the process, reachable for leak checkers
};

Pools& P() {
    static Pools* p = new Pools();  // never destroyed: objects may die during static destruction
    return *p;
}

}  // namespace

void* PoolAllocate(size_t size) {
    if (size == 0 || size > kMaxPooled) return ::operator new(size);
    // Size 40 gives class 2 and 48-byte blocks.
    const size_t cls = (size - 1) / kGranule;
    const size_t bytes = (cls + 1) * kGranule;
    Pools& p = P();
    if (FreeNode* n = p.free[cls]) {
        p.free[cls] = n->next;
        return n;
    }
    // Cursor and end start out null, so the first request of a class lands here too.
    if (p.cursor[cls] + bytes > p.end[cls]) {
        char* chunk = static_cast<char*>(::operator new(kChunkBytes));
        p.chunks.push_back(chunk);
        p.cursor[cls] = chunk;
        p.end[cls] = chunk + kChunkBytes;
    }
    void* out = p.cursor[cls];
    p.cursor[cls] += bytes;
    return out;
}

// Size must match the one given to PoolAllocate, since it alone selects the list, or the plain
// heap.
void PoolFree(void* ptr, size_t size) {
    if (!ptr) return;
    if (size == 0 || size > kMaxPooled) {
        ::operator delete(ptr);
        return;
    }
    const size_t cls = (size - 1) / kGranule;
    auto* n = static_cast<FreeNode*>(ptr);
    n->next = P().free[cls];
    P().free[cls] = n;
}

}  // namespace engine
