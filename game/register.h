#pragma once

namespace engine::reflect {
class Registry;
}

namespace game {

// The game's one registration list: every component and settings type with its fields and operations.
void RegisterGameTypes(engine::reflect::Registry& registry);

}  // namespace game
