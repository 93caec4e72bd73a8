#pragma once
// The player's animator as the game manager knows it: the root of the player rig.
namespace engine {
class Animator;
class World;
}  // namespace engine

namespace game {

engine::Animator* PlayerAnimator(engine::World& world);

}  // namespace game
