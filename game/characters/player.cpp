/*
 * Finds the player's animator through the world's GameManager, giving null when there is no
 * manager or its Player is unset.
 */
#include "game/characters/player.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/core/game_manager.h"

namespace game {

engine::Animator* PlayerAnimator(engine::World& world) {
    auto* gm = GameManager::Instance(world);
    return gm ? gm->Player.get() : nullptr;
}

}  // namespace game
