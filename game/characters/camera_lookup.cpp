#include "game/characters/camera_lookup.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace game {

engine::Transform* MainCameraTransform(engine::World& world) {
    if (auto* go = world.FindWithTag("MainCamera")) return &go->transform();
    return nullptr;
}

}  // namespace game
