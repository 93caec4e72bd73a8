#pragma once
// The game's view of the preference store: integer keys read 0 when unset. A world without the
// store (a bare test world) reads 0 everywhere and drops writes.
#include <cstdint>

#include "engine/core/world.h"

namespace game::Prefs {

int32_t Get(engine::World& w, const char* key);
void Set(engine::World& w, const char* key, int32_t value);
void DeleteAll(engine::World& w);

}  // namespace game::Prefs
