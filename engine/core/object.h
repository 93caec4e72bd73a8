#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/object_pool.h"

namespace engine {

// Shared by an object and every Ref to it; alive turns false when the object is destroyed.
struct LifeToken {
    bool alive = true;
    uint64_t id = 0;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    static void* operator new(size_t size) { return PoolAllocate(size); }
    static void operator delete(void* p, size_t size) { PoolFree(p, size); }

    uint64_t GetInstanceID() const { return life_->id; }
    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<LifeToken>& life() const { return life_; }

protected:
    void MarkDestroyed() { life_->alive = false; }

private:
    std::shared_ptr<LifeToken> life_;
};

}  // namespace engine
