#include "game/characters/state_ik.h"

namespace game {

void StateIK::RegisterHeld(bool) {}

}  // namespace game
