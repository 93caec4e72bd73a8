#pragma once

namespace engine::reflect {
class Registry;
}

namespace game {

// The game's registration list; call after the engine's.
void RegisterGameTypes(engine::reflect::Registry& registry);

}  // namespace game
