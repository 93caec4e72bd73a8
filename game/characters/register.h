#pragma once
namespace engine::reflect {
class Registry;
}

namespace game {

// Locomotion, player input, actions and IK.
void RegisterCharacterTypes(engine::reflect::Registry& r);

}  // namespace game
