// The one list of the game's component and settings types. Each subsystem folder contributes a
// Register*Types function; this file calls them.
#include "game/register.h"

#include "engine/reflect/registry.h"

namespace game {

void RegisterGameTypes(engine::reflect::Registry& /*registry*/) {}

}  // namespace game
