#pragma once
#include <ostream>
#include <string>

#include "engine/reflect/registry.h"

namespace engine::data {

// Loads every scene, prefab and asset under contentDir without running any component, resolves every
// reference and event-list entry, prints every error (one per line) and returns how many there were.
int ValidateContent(const std::string& contentDir, std::ostream& out,
                    const reflect::Registry& registry = reflect::Registry::Default());

}  // namespace engine::data
