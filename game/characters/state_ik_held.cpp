/*
 * Makes this object the game manager's currentobject when IK goes on; switching IK off leaves that
 * pointer as it was.
 */
#include "game/characters/state_ik.h"
#include "game/core/game_manager.h"

namespace game {

void StateIK::RegisterHeld(bool state) {
    if (!state) return;
    if (auto* gm = GameManager::Instance(world())) gm->currentobject = this;
}

}  // namespace game
