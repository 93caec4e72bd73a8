/*
 * Declares the function that registers the navigation types for reflection.
 */
#pragma once
#include "engine/reflect/registry.h"

namespace engine {
void RegisterNavTypes(reflect::Registry& r);
}
