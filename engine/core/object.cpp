/*
 * Numbers objects from 1 upwards and marks their life tokens dead on destruction.
 */
#include "engine/core/object.h"

#include <atomic>

namespace engine {

static std::atomic<uint64_t> g_nextId{1};

Object::Object() : life_(std::make_shared<LifeToken>()) { life_->id = g_nextId++; }
Object::~Object() { life_->alive = false; }

}  // namespace engine
