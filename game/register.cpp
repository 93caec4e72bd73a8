// The one list of the game's component and settings types. Each subsystem folder contributes a
// Register*Types function; this file calls them.
#include "game/register.h"

#include "game/characters/register.h"
#include "game/core/level_flow_register.h"
#include "game/core/register.h"
#include "game/presentation/register.h"

namespace game {

void RegisterGameTypes(engine::reflect::Registry& r) {
    RegisterCoreGameTypes(r);
    RegisterLevelFlowTypes(r);
    RegisterCharacterTypes(r);
    RegisterPresentationTypes(r);
}

}  // namespace game
