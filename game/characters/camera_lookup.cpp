/*
 * Prefers the camera manager's brain, falls back to the tagged object when either is missing, and
 * returns null if neither exists, so callers must check.
 */
#include "game/characters/camera_lookup.h"

#include "engine/camera/camera_brain.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/presentation/camera_manager.h"

namespace game {

engine::Transform* MainCameraTransform(engine::World& world) {
    if (auto* cm = CameraManager::Instance(world))
        if (auto* brain = cm->CameraBrain.get()) return &brain->transform();
    if (auto* go = world.FindWithTag("MainCamera")) return &go->transform();
    return nullptr;
}

}  // namespace game
