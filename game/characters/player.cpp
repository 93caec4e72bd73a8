#include "game/characters/player.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace game {

engine::Animator* PlayerAnimator(engine::World& world) {
    engine::GameObject* go = world.FindWithTag("Player");
    return go ? go->GetComponent<engine::Animator>() : nullptr;
}

}  // namespace game
