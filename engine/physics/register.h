/*
 * Declares the call that adds the physics types to a registry.
 */
#pragma once
#include "engine/reflect/registry.h"

namespace engine {
void RegisterPhysicsTypes(reflect::Registry& r);
}
