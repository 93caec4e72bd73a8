#pragma once
// The few calls the core makes into the player rig and the camera rig, kept in one place.
#include "engine/core/world.h"

namespace game::Links {

// Puts the gameplay camera behind the player; nothing when there is no camera manager.
void CameraResetBack(engine::World& w);

}  // namespace game::Links
