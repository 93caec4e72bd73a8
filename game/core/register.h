#pragma once

namespace engine::reflect {
class Registry;
}

namespace game {

// The core's components and records: game manager, HUD, activities, event wiring, cash.
void RegisterCoreGameTypes(engine::reflect::Registry& r);

}  // namespace game
